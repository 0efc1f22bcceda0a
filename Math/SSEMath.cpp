/*
 * Allocates memory aligned to a power of two up to 128 on top of malloc. One byte just before the
 * returned pointer records how far back the malloc block starts, and AlignedFree reads that byte
 * to free the block. Memory from AlignedMalloc must be released only through AlignedFree.
 */
#include "Math/SSEMath.h"

#include <cstdint>
#include <cstdlib>

#include "Math/Assume.h"

namespace math {

namespace {
// The distance back to the malloc block is kept in one byte before the result, 1..alignment.
constexpr size_t kMaxAlignment = 128;
}  // namespace

void *AlignedMalloc(size_t size, size_t alignment) {
    if (alignment == 0) alignment = 1;
    if (alignment > kMaxAlignment) {
        PrintToConsoleVariadic(LogError, "AlignedMalloc: alignment %zu is above %zu", alignment, kMaxAlignment);
        return nullptr;
    }
    if (size > SIZE_MAX - alignment) return nullptr;
    unsigned char *block = static_cast<unsigned char *>(malloc(size + alignment));
    if (!block) return nullptr;
    const uintptr_t mask = alignment - 1;
    // The mask math needs a power-of-two alignment. With alignment 16 and block at 1000: (1001 &
    // 15) = 9, so offset = 7, the stored byte is 8, and ptr = 1008.
    const size_t offset = (alignment - ((reinterpret_cast<uintptr_t>(block) + 1) & mask)) & mask;
    block[offset] = static_cast<unsigned char>(offset + 1);
    unsigned char *ptr = block + offset + 1;
    MATH_ASSUME(reinterpret_cast<uintptr_t>(ptr) % alignment == 0, "ptr % alignment == 0", "Math/SSEMath", 24);
    return ptr;
}

void AlignedFree(void *ptr) {
    if (!ptr) return;
    unsigned char *p = static_cast<unsigned char *>(ptr);
    free(p - p[-1]);
}

}  // namespace math
