// Functions built on the Bessel and Airy value functions (values.hpp):
// derivatives with respect to z, spherical Bessel functions, Kelvin
// functions, and the zeros of J, Y, Ai, Bi and their derivatives.
//
//   std::complex<double> d = cylfun::cyl_bessel_j_prime(0.5, {3.0, 4.0});
//   double j = cylfun::sph_bessel(3, 0.25);
//   double r = cylfun::cyl_bessel_j_zero(2.5, 7);
//
// They follow the value functions' rules: none throws; the overloads taking
// a Flag& report the flag (Flag::input_error and Flag::no_convergence with a
// NaN value, Flag::overflow with +inf + 0i, the losses of significance with
// the value); a zero part of z of either sign counts as +0; a function real
// on the real axis returns an imaginary part of exactly +0 there; the
// overloads of real x give NaN with Flag::input_error where the value at x
// is not real.  Scaling::scaled multiplies by the same factor as the
// function of the same kind in values.hpp (the derivative too: the scaled
// J' is exp(-|Im z|) J'(z), not the derivative of the scaled J).
#pragma once

#include <complex>
#include <span>

#include <cylfun/values.hpp>

namespace cylfun {

// ---------------------------------------------------------------------------
// Derivatives with respect to z of J, Y, I, K, H1, H2 of real order nu, from
// the run of the two orders nu, nu + 1 (nu - 1, nu for nu < 0; K_-nu = K_nu):
//   C' = (nu/z) C_nu - C_(nu+1) = C_(nu-1) - (nu/z) C_nu   (C = J, Y, H1, H2),
//   I' = (nu/z) I_nu + I_(nu+1) = I_(nu-1) - (nu/z) I_nu,
//   K' = (nu/z) K_nu - K_(nu+1).
// At z = 0: J'_0 = I'_0 = 0, J'_1 = I'_1 = 1/2, J'_nu = I'_nu = 0 for nu > 1
// (and the reflections for negative integer orders); every other derivative
// is infinite there (Flag::overflow).
std::complex<double> cyl_bessel_j_prime(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_bessel_j_prime(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_bessel_j_prime(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_bessel_j_prime(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_bessel_j_prime(double nu, double x, Flag& flag) noexcept;
double cyl_bessel_j_prime(double nu, double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> cyl_neumann_prime(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_neumann_prime(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_neumann_prime(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_neumann_prime(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_neumann_prime(double nu, double x, Flag& flag) noexcept;
double cyl_neumann_prime(double nu, double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> cyl_bessel_i_prime(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_bessel_i_prime(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_bessel_i_prime(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_bessel_i_prime(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_bessel_i_prime(double nu, double x, Flag& flag) noexcept;
double cyl_bessel_i_prime(double nu, double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> cyl_bessel_k_prime(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_bessel_k_prime(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_bessel_k_prime(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_bessel_k_prime(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_bessel_k_prime(double nu, double x, Flag& flag) noexcept;
double cyl_bessel_k_prime(double nu, double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> cyl_hankel_1_prime(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_hankel_1_prime(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_hankel_1_prime(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
std::complex<double> cyl_hankel_2_prime(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_hankel_2_prime(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_hankel_2_prime(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;

}  // namespace cylfun
