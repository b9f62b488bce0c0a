// Rounding to a whole number with halves away from zero, as lround does, done by hand
// where a value can have a fraction: exact for every value, where some C libraries
// (MinGW-w64's) round the largest values below a half up.
#pragma once

#include <cmath>
#include <limits>

namespace kib {

// The nearest whole number, halves away from zero, for a value that fits in Whole.
template <typename Whole, typename Real>
Whole round_half_away(Real value) {
    // Below 2^(digits - 1) the type keeps fractions (2^23 for float, 2^52 for double);
    // from there on every value is whole already, and the library's rounding keeps it.
    constexpr Real fractions_below =
        static_cast<Real>(1ULL << (std::numeric_limits<Real>::digits - 1));
    if (!(std::fabs(value) < fractions_below)) return static_cast<Whole>(std::llround(value));
    const auto whole = static_cast<Whole>(value);            // towards zero
    const Real fraction = value - static_cast<Real>(whole);  // exact
    if (fraction >= Real(0.5)) return whole + 1;
    if (fraction <= Real(-0.5)) return whole - 1;
    return whole;
}

}  // namespace kib
