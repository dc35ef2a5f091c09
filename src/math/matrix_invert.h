// In-place inversion of a small square matrix held as a row-major array of N*N values
// (element (i, j) at N*i + j): LU factorisation with partial pivoting, inversion of both
// triangular factors, their product, and the row exchanges undone as a column permutation.
#pragma once

#include <cmath>
#include <stdexcept>
#include <utility>

/// Exchanges the N values of rows r1 and r2.
template <class T, unsigned N> void matrix_swap_rows(T* values, unsigned r1, unsigned r2)
{
	for (unsigned k = 0; k < N; ++k)
		std::swap(values[N * r1 + k], values[N * r2 + k]);
}

/// Partial pivoting for elimination step i: brings the row (from i down) with the largest
/// absolute value in column i to row i. On a tie the upper row wins; a NaN is never taken.
template <class T, unsigned N> void matrix_columnpivot(T* values, unsigned* perm, unsigned i)
{
	if (i + 1 >= N)
		return;
	unsigned best_row = i;
	T best = std::fabs(values[N * i + i]);
	for (unsigned r = i + 1; r < N; ++r) {
		const T a = std::fabs(values[N * r + i]);
		if (a > best) {
			best = a;
			best_row = r;
		}
	}
	if (best_row != i) {
		matrix_swap_rows<T, N>(values, i, best_row);
		std::swap(perm[i], perm[best_row]);
	}
}

/// Replaces the matrix by its inverse. A singular matrix (a zero pivot) or one whose
/// inverse is not finite throws std::invalid_argument and leaves the values unchanged:
/// a silent result of infinities would only turn into NaN positions later on.
template <class T, unsigned N> void matrix_invert(T* values)
{
	static_assert(N >= 1, "matrix_invert needs at least a 1 x 1 matrix");
	T a[N * N];
	for (unsigned k = 0; k < N * N; ++k)
		a[k] = values[k];
	unsigned perm[N];
	for (unsigned k = 0; k < N; ++k)
		perm[k] = k;

	// 1. P*A = L*U, U on and above the diagonal, L (unit diagonal implied) below it.
	for (unsigned i = 0; i + 1 < N; ++i) {
		matrix_columnpivot<T, N>(a, perm, i);
		const T pivot = a[N * i + i];
		if (!(pivot != T(0) && std::isfinite(pivot)))
			throw std::invalid_argument("matrix_invert: matrix is singular");
		for (unsigned j = i + 1; j < N; ++j) {
			const T l = a[N * j + i] / pivot;
			a[N * j + i] = l;
			for (unsigned k = i + 1; k < N; ++k)
				a[N * j + k] -= l * a[N * i + k];
		}
	}
	if (!(a[N * N - 1] != T(0) && std::isfinite(a[N * N - 1])))
		throw std::invalid_argument("matrix_invert: matrix is singular");

	// 2. X = U^-1 in place, column by column from the right.
	a[N * N - 1] = T(1) / a[N * N - 1];
	for (unsigned j = N - 1; j >= 1; --j) {
		for (unsigned i = j; i-- > 0;) {
			T sum = T(0);
			for (unsigned k = i + 1; k <= j; ++k)
				sum += a[N * i + k] * a[N * k + j];
			a[N * i + j] = -sum / a[N * i + i];
		}
		a[N * (j - 1) + (j - 1)] = T(1) / a[N * (j - 1) + (j - 1)];
	}

	// 3. Y = L^-1 in place, rows from the bottom, unit diagonal implied.
	for (unsigned i = N - 1; i >= 1; --i) {
		for (unsigned j = i; j-- > 0;) {
			T sum = a[N * i + j];
			for (unsigned k = j + 1; k < i; ++k)
				sum += a[N * k + j] * a[N * i + k];
			a[N * i + j] = -sum;
		}
	}

	// 4. R = X*Y in place; in this order every value still needed is unchanged when read.
	for (unsigned j = 0; j < N; ++j) {
		for (unsigned i = 0; i < N; ++i) {
			// Y[j][j] = 1 is implied, so the term k = j is X[i][j] itself.
			unsigned k = i > j ? i : j + 1;
			T sum = i > j ? T(0) : a[N * i + j];
			for (; k < N; ++k)
				sum += a[N * i + k] * a[N * k + j];
			a[N * i + j] = sum;
		}
	}

	// 5. A^-1 = R*P: columns back into their original order.
	for (unsigned r = 0; r < N; ++r) {
		T row[N];
		for (unsigned k = 0; k < N; ++k)
			row[k] = a[N * r + k];
		for (unsigned k = 0; k < N; ++k)
			a[N * r + perm[k]] = row[k];
	}

	for (unsigned k = 0; k < N * N; ++k)
		if (!std::isfinite(a[k]))
			throw std::invalid_argument("matrix_invert: inverse is not finite");
	for (unsigned k = 0; k < N * N; ++k)
		values[k] = a[k];
}
