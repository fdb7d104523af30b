#include "tamsel/src/effects/antialiased_tanh.hpp"

#include "tamsel/src/effects/simd_lanes.hpp"
#include "tamsel/src/effects/simd_path.hpp"

#include <initializer_list>
#include <type_traits>

namespace tamsel {

namespace {

// The curve is worked in vectors of four lanes, and of eight in the AVX2 build; each lane does
// the same operations in either, so both give the same bits.
using namespace simd_lanes;

template <typename V> V min_of(V a, V b) {
    return Lanes<V>::min(a, b);
}
template <typename V> V max_of(V a, V b) {
    return Lanes<V>::max(a, b);
}
template <typename V> V magnitude_of(V x) {
    return V(BitsOf<V>(x) & 0x7fffffff);
}
template <typename V> BitsOf<V> sign_of(V x) {
    return BitsOf<V>(x) & static_cast<std::int32_t>(0x80000000u);
}

// e^x − 1 as scale·(reduced + tail) + (scale − 1), x = n·ln 2 + reduced with scale = 2^n, so
// that a caller can also take e^x − 1 − x without cancellation when n is 0.
template <typename V> struct Expm1Parts {
    V scale;
    V reduced;
    V tail; // e^reduced − 1 − reduced
};

template <typename V> Expm1Parts<V> expm1_parts(V x) {
    // e^±87 stays a normal float.
    x = min_of(max_of(x, V{} + -87.0f), V{} + 87.0f);
    const BitsOf<V> n = Lanes<V>::nearest_int(x * 1.44269504f);
    const V nf = __builtin_convertvector(n, V);
    // ln 2 in two parts, the first short enough that n times it is exact.
    V r = x - nf * 0.693359375f;
    r = r - nf * -2.12194440e-4f;
    // Taylor series to r^7: |r| <= ln(2)/2 leaves the first omitted term below 2e-8 of r.
    V p = V{} + 1.0f / 5040.0f;
    for (const float c : {1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f}) {
        p = p * r + c;
    }
    const V scale = V((n + 127) << 23);
    return {scale, r, p * r * r};
}

template <typename V> V expm1_of(const Expm1Parts<V>& e) {
    return e.scale * (e.reduced + e.tail) + (e.scale - 1.0f);
}

// ln(1 + w) − w for −1/2 < w <= 0, from the series of 2·artanh(w/(2 + w)).
template <typename V> V log1p_tail(V w) {
    const V s = w / (2.0f + w);
    const V z = s * s;
    // |s| <= 1/3: the first omitted term is below 2e-8 of the result.
    V p = V{} + 1.0f / 13.0f;
    for (const float c : {1.0f / 11.0f, 1.0f / 9.0f, 1.0f / 7.0f, 1.0f / 5.0f, 1.0f / 3.0f}) {
        p = p * z + c;
    }
    // 2s − w is −w·s, so both terms have s's sign.
    return s * (2.0f * (z * p) - w);
}

// With lo and hi the smaller and larger of |u| and |prev| and D = hi − lo,
//   ln cosh hi − ln cosh lo = D·tanh(lo) + (e^−2D − 1 + 2D)·σ + ln(1 + w) − w,
// where σ = 1/(1 + e^2lo) and w = (e^−2D − 1)·σ: the first two terms are positive, the last
// negative and about half the second at most, so each is worked out to its own precision.
template <typename V> V log_cosh_slope(V u, V prev) {
    const V a = magnitude_of(u);
    const V b = magnitude_of(prev);
    const V lo = min_of(a, b);
    const V d = max_of(a, b) - lo;

    const V two_d = 2.0f * d;
    const Expm1Parts<V> fall = expm1_parts(0.0f - two_d);
    // e^−2D − 1 + 2D: the first sum is exactly 0 when no scaling took place.
    const V fall_tail =
        fall.scale * fall.reduced + two_d + (fall.scale - 1.0f) + fall.scale * fall.tail;

    const V rise = expm1_of(expm1_parts(2.0f * lo));
    const V sigma = 1.0f / (2.0f + rise); // (1 − tanh lo)/2
    // tanh lo as rise·σ keeps its precision near 0, as 1 − 2σ once σ is small.
    const V tanh_lo = sigma > 0.25f ? rise * sigma : 1.0f - 2.0f * sigma;

    const V w = expm1_of(fall) * sigma;
    const V rest = fall_tail * sigma + log1p_tail(w);
    // (ln cosh hi − ln cosh lo)/D; D is 0 only where u is ±prev, and rest then too.
    const V slope = tanh_lo + rest / max_of(d, V{} + 1e-30f);

    // Over the step: D/|step| is exactly 1 when u and prev share a sign.
    const V step = u - prev;
    const V ratio = d / magnitude_of(step);
    const BitsOf<V> flip = ((a < b) & static_cast<std::int32_t>(0x80000000u)) ^ sign_of(step);
    return V(BitsOf<V>(slope * ratio) ^ flip);
}

// tanh in each lane as e/(2 + e) with e = e^2|x| − 1, which keeps its precision near 0.
template <typename V> V tanh_of(V x) {
    const V magnitude = magnitude_of(x);
    const V rise = expm1_of(expm1_parts(magnitude + magnitude));
    const V t = rise / (2.0f + rise);
    return V(BitsOf<V>(t) | sign_of(x));
}

// The steps from v[i] on, as many as V has lanes.
template <typename V> void curve_at(const float* v, float* y, std::uint32_t i) {
    const V u = load<V>(v + i + 1);
    const V prev = load<V>(v + i);
    // Steps too small for the divided difference take tanh of their midpoint; where all are,
    // the difference is not needed.
    const BitsOf<V> small = ~(magnitude_of(u - prev) > 0.001f);
    const unsigned small_lanes = Lanes<V>::sign_bits(small);
    const auto middle = [&] { return tanh_of(0.5f * (u + prev)); };
    V out;
    if (small_lanes == (1u << lane_count<V>)-1) {
        out = middle();
    } else {
        out = log_cosh_slope(u, prev);
        if (small_lanes != 0) {
            out = small ? middle() : out;
        }
    }
    store(y + i, out);
}

// Eight lanes at a time where V has them; a last four by four.
template <typename V> void curve_steps(const float* v, float* y, std::uint32_t count) {
    std::uint32_t i = 0;
    for (; i + lane_count<V> <= count; i += lane_count<V>) {
        curve_at<V>(v, y, i);
    }
    if constexpr (std::is_same_v<V, Octet>) {
        for (; i < count; i += lane_count<Quad>) {
            curve_at<Quad>(v, y, i);
        }
    }
}

} // namespace

void antialiased_tanh(const float* v, float* y, std::uint32_t count) {
    run_on_simd_path<curve_steps<Quad>, curve_steps<Octet>>(v, y, count);
}

} // namespace tamsel
