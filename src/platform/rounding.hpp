// Rounding to a whole number with halves away from zero, as lround does, done by hand:
// exact for every value, where some C libraries (MinGW-w64's) round the largest values
// below a half up.
#pragma once

namespace kib {

// For a value whose fractions the type keeps (below 2^23 for float, 2^52 for double) and
// that fits in Whole.
template <typename Whole, typename Real>
constexpr Whole round_half_away(Real value) {
    const auto whole = static_cast<Whole>(value);            // towards zero
    const Real fraction = value - static_cast<Real>(whole);  // exact
    if (fraction >= Real(0.5)) return whole + 1;
    if (fraction <= Real(-0.5)) return whole - 1;
    return whole;
}

}  // namespace kib
