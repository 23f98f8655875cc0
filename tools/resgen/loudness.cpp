/*
 * Turns a stereo signal into one loudness figure in decibels. Either channel runs through two
 * second-order filters in series, its squared output is averaged, and the two averages are added
 * before the logarithm. Filters are built anew for each channel, so no state carries over.
 */
#include "loudness.h"

#include <cmath>

namespace resgen {

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The four delay fields hold the last two inputs and outputs, so samples must arrive in order.
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages, designed for the given rate.
void weightingFilters(int rate, Biquad& shelf, Biquad& highPass) {
    const double pi = 3.14159265358979323846;
    {
        double gain = 3.99984385397, q = 0.7071752369554193, fc = 1681.974450955533;
        double a = std::pow(10.0, gain / 40), w0 = 2 * pi * fc / rate,
               alpha = std::sin(w0) / (2 * q);
        double c = std::cos(w0), s = 2 * std::sqrt(a) * alpha;
        double a0 = (a + 1) - (a - 1) * c + s;
        // Dividing by a0 gives the leading denominator coefficient of one that step assumes.
        shelf = {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                 a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                 ((a + 1) - (a - 1) * c - s) / a0};
    }
    {
        double q = 0.5003270373238773, fc = 38.13547087602444;
        double w0 = 2 * pi * fc / rate, alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
        double a0 = 1 + alpha;
        highPass = {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0,
                    (1 - alpha) / a0};
    }
}

double meanSquare(const std::vector<float>& samples, int rate) {
    Biquad shelf{}, highPass{};
    weightingFilters(rate, shelf, highPass);
    double sum = 0;
    for (float v : samples) {
        double y = highPass.step(shelf.step(v));
        sum += y * y;
    }
    return samples.empty() ? 0 : sum / samples.size();
}

}  // namespace

double weightedLoudness(const std::vector<float>& left, const std::vector<float>& right, int rate) {
    double power = meanSquare(left, rate) + meanSquare(right, rate);
    // The small term keeps silence finite: zero power gives -0.691 - 120 = -120.691.
    return -0.691 + 10 * std::log10(power + 1e-12);
}

}  // namespace resgen
