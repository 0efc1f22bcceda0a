#pragma once

#include <emmintrin.h>

#include <utility>

namespace math {

namespace gauss_jordan {

// A row of three or four floats in the four lanes of a register; the fourth lane of a row of
// three is zero, takes part in the arithmetic and is never stored.
inline __m128 Load(const float (&row)[4]) { return _mm_loadu_ps(row); }
inline __m128 Load(const float (&row)[3]) { return _mm_setr_ps(row[0], row[1], row[2], 0.f); }
inline void Store(float (&row)[4], __m128 lanes) { _mm_storeu_ps(row, lanes); }
inline void Store(float (&row)[3], __m128 lanes) {
    float all[4];
    _mm_storeu_ps(all, lanes);
    for (int k = 0; k < 3; ++k) row[k] = all[k];
}

template <int Lane>
__m128 Broadcast(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

inline __m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.f), v); }

// The lanes of b where mask is set and of a elsewhere, bit for bit.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a)); }

template <int N>
struct Rows {
    __m128 matrix[N];
    __m128 inverse[N];  // the accumulator
};

// One column of the elimination; false, with nothing changed, when the pivot's magnitude is
// below epsilon or NaN. The pivot is the first row from C on with the largest magnitude in
// column C (a later row replaces it only when strictly larger, so a NaN never does); masks
// choose it and exchange it with row C, so that no branch depends on the values. Every element
// goes through the same float operations in the same order as in an elimination one element
// at a time, so the bits are those of that elimination.
template <int N, int C>
bool EliminateColumn(Rows<N> &rows, float epsilon) {
    __m128 largest = Abs(Broadcast<C>(rows.matrix[C]));
    __m128 isPivot[N];  // rows after C
    for (int r = C + 1; r < N; ++r) {
        const __m128 magnitude = Abs(Broadcast<C>(rows.matrix[r]));
        isPivot[r] = _mm_cmpgt_ps(magnitude, largest);
        largest = Select(isPivot[r], largest, magnitude);
        for (int k = C + 1; k < r; ++k) isPivot[k] = _mm_andnot_ps(isPivot[r], isPivot[k]);
    }
    if (!(_mm_cvtss_f32(largest) >= epsilon)) return false;
    __m128 pivot = rows.matrix[C];
    __m128 pivotInverse = rows.inverse[C];
    for (int r = C + 1; r < N; ++r) {
        pivot = Select(isPivot[r], pivot, rows.matrix[r]);
        pivotInverse = Select(isPivot[r], pivotInverse, rows.inverse[r]);
        rows.matrix[r] = Select(isPivot[r], rows.matrix[r], rows.matrix[C]);
        rows.inverse[r] = Select(isPivot[r], rows.inverse[r], rows.inverse[C]);
    }
    const __m128 scale = _mm_div_ps(_mm_set1_ps(1.f), Broadcast<C>(pivot));
    rows.matrix[C] = _mm_mul_ps(pivot, scale);
    rows.inverse[C] = _mm_mul_ps(pivotInverse, scale);
    for (int r = 0; r < N; ++r) {
        if (r == C) continue;
        const __m128 factor = Broadcast<C>(rows.matrix[r]);
        rows.inverse[r] = _mm_sub_ps(rows.inverse[r], _mm_mul_ps(factor, rows.inverse[C]));
        rows.matrix[r] = _mm_sub_ps(rows.matrix[r], _mm_mul_ps(factor, rows.matrix[C]));
    }
    return true;
}

// The columns in order, stopping at the first that fails.
template <int N, int... Columns>
bool EliminateColumns(Rows<N> &rows, float epsilon, std::integer_sequence<int, Columns...>) {
    return (EliminateColumn<N, Columns>(rows, epsilon) && ...);
}

}  // namespace gauss_jordan

// Gauss-Jordan elimination with partial pivoting on an N x N row-major array (N = 3 or 4),
// a row in the lanes of a register. On success the inverse replaces m; on failure m receives
// the partial accumulator, so callers that must keep their matrix run this on a copy.
// A pivot that is NaN fails like one below epsilon.
template <int N>
bool GaussJordanInverse(float (&m)[N][N], float epsilon) {
    static_assert(N == 3 || N == 4, "rows of three or four floats");
    gauss_jordan::Rows<N> rows;
    for (int r = 0; r < N; ++r) {
        rows.matrix[r] = gauss_jordan::Load(m[r]);
        rows.inverse[r] = _mm_setr_ps(r == 0, r == 1, r == 2, r == 3);
    }
    const bool success = gauss_jordan::EliminateColumns(rows, epsilon, std::make_integer_sequence<int, N>());
    for (int r = 0; r < N; ++r) gauss_jordan::Store(m[r], rows.inverse[r]);
    return success;
}

}  // namespace math
