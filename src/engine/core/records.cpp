/*
 * Rejects a definition index outside the table by raising an index error.
 */
#include "records.h"

#include "error.h"

namespace engine {

void check_definition_index(int index, int count) {
    // With a count of 3, only 0, 1 and 2 pass; a count of 0 rejects every index.
    if (index < 0 || index >= count)
        fail(ErrorKind::index, "definition index %d out of range (%d definitions)", index, count);
}

}  // namespace engine
