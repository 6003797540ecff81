/*
 * Computes one airy_ai value, prints it and returns s.
 */
#include <cylfun/cylfun.hpp>
#include <cstdio>
int main() { std::complex<double> ai; int uc = 0, s = 0; cylfun::airy_ai({0.5, 0.25}, 0, 1, ai, uc, s); std::printf("%.17g %.17g %d\n", ai.real(), ai.imag(), s); return s; }
