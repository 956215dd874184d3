// Listening by numbers: a sound's length, loudness and spectrum, for the
// tests of the game's music and effects.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace listen {

struct Pcm {
    int32_t rate = 0;
    std::vector<float> mono; // the channels averaged, -1 to 1
    double Seconds() const { return rate > 0 ? double(mono.size()) / rate : 0.0; }
};

inline double Rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    if (to <= from) return 0.0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

inline void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power by octave band from 62.5 Hz up (band 0: below 125 Hz, ... band 7:
// 8 kHz and up), summed over windows of 2048 samples and normalised to a
// total of 1.
inline std::vector<double> OctaveBands(const Pcm& p, size_t from = 0, size_t to = SIZE_MAX) {
    constexpr size_t kWindow = 2048;
    std::vector<double> bands(8, 0.0);
    to = std::min(to, p.mono.size());
    for (size_t start = from; start + kWindow <= to || (start == from && start < to); start += kWindow) {
        std::vector<std::complex<double>> a(kWindow);
        for (size_t i = 0; i < kWindow && start + i < to; ++i)
            a[i] = p.mono[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kWindow));
        Fft(a);
        for (size_t k = 1; k < kWindow / 2; ++k) {
            const double f = double(k) * p.rate / kWindow;
            const int32_t band = std::clamp(int32_t(std::floor(std::log2(f / 62.5))), 0, 7);
            bands[size_t(band)] += std::norm(a[k]);
        }
    }
    double total = 0;
    for (double b : bands) total += b;
    if (total > 0)
        for (double& b : bands) b /= total;
    return bands;
}

// The power-weighted mean frequency, in hertz.
inline double Centroid(const Pcm& p, size_t from = 0, size_t to = SIZE_MAX) {
    const std::vector<double> b = OctaveBands(p, from, to);
    double c = 0;
    for (size_t i = 0; i < b.size(); ++i) c += b[i] * 62.5 * std::pow(2.0, double(i) + 0.5);
    return c;
}

// Zero crossings a second, halved: near the pitch of a plain tone.
inline double CrossingRate(const Pcm& p, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, p.mono.size());
    if (to <= from + 1) return 0.0;
    size_t crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += (p.mono[i - 1] < 0) != (p.mono[i] < 0);
    return crossings * 0.5 * p.rate / double(to - from);
}

// How far apart two spectra lie: the sum of their bands' differences (0 to 2).
inline double SpectrumDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d;
}

} // namespace listen
