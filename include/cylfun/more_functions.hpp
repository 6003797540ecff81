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

// The public routines keep default visibility in the library, which hides
// everything else.
#pragma GCC visibility push(default)

// ---------------------------------------------------------------------------
// Derivatives with respect to z of J, Y, I, K, H1, H2 of real order nu, from
// the run of the two orders nu, nu + 1 (nu - 1, nu for Y, H of orders >= 1;
// K_-nu = K_nu), or for negative orders and Y, K, H of orders below 1 (where
// nu - 1 is a double) from the run of nu - 1, nu, nu + 1 by the form that
// cancels less:
//   C' = (nu/z) C_nu - C_(nu+1) = C_(nu-1) - (nu/z) C_nu   (C = J, Y, H1, H2),
//   I' = (nu/z) I_nu + I_(nu+1) = I_(nu-1) - (nu/z) I_nu,
//   K' = (nu/z) K_nu - K_(nu+1) = -K_(nu-1) - (nu/z) K_nu.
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

// ---------------------------------------------------------------------------
// Spherical Bessel functions of integer order n >= 0 and their derivatives:
//   sph_bessel    j_n(z) = sqrt(pi/(2z)) J_(n+1/2)(z),   j_0(z) = sin z / z,
//   sph_neumann   y_n(z) = sqrt(pi/(2z)) Y_(n+1/2)(z),   y_0(z) = -cos z / z,
//   sph_bessel_i  i_n(z) = sqrt(pi/(2z)) I_(n+1/2)(z),   i_0(z) = sinh z / z,
//   sph_bessel_k  k_n(z) = sqrt(pi/(2z)) K_(n+1/2)(z),   k_0(z) = (pi/2) exp(-z) / z,
//   sph_hankel_1  h1_n(z) = j_n(z) + i y_n(z),   sph_hankel_2  h2_n(z) = j_n(z) - i y_n(z),
// and *_prime, the derivatives f'_n = (n/z) f_n - f_(n+1) (i'_n = (n/z) i_n + i_(n+1)).
// j_n, y_n, i_n and k_n are real on the whole real axis (the real overloads
// take x < 0 too); the spherical Hankel functions take complex z only.  At
// z = 0: j_0 = i_0 = 1, j'_1 = i'_1 = 1/3, the other j, i and derivatives 0;
// y and k overflow (+inf + 0i), the Hankel functions are an input error
// there, as their cylinder counterparts.  Scaling::scaled multiplies by the
// factor of J, Y, I, K, H1, H2 respectively (k: exp(z) k_n).  The *_orders
// forms give the run n, n + 1, ..., n + out.size() - 1 in one pass (flags,
// when given, of the same size, else NaN and Flag::input_error throughout).
// An order beyond 2^32 - 1 in a run (or n + 1 there for a derivative) makes
// the whole run an input error.
std::complex<double> sph_bessel(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_bessel(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_bessel(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_bessel(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_bessel(unsigned n, double x, Flag& flag) noexcept;
double sph_bessel(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_bessel_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_bessel_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_bessel_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                       std::span<Flag> flags) noexcept;
void sph_bessel_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                       std::span<Flag> flags) noexcept;

std::complex<double> sph_bessel_prime(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_bessel_prime(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_bessel_prime(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_bessel_prime(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_bessel_prime(unsigned n, double x, Flag& flag) noexcept;
double sph_bessel_prime(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_bessel_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_bessel_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_bessel_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                             std::span<Flag> flags) noexcept;
void sph_bessel_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                             std::span<Flag> flags) noexcept;

std::complex<double> sph_neumann(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_neumann(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_neumann(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_neumann(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_neumann(unsigned n, double x, Flag& flag) noexcept;
double sph_neumann(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_neumann_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_neumann_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_neumann_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                        std::span<Flag> flags) noexcept;
void sph_neumann_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                        std::span<Flag> flags) noexcept;

std::complex<double> sph_neumann_prime(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_neumann_prime(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_neumann_prime(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_neumann_prime(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_neumann_prime(unsigned n, double x, Flag& flag) noexcept;
double sph_neumann_prime(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_neumann_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_neumann_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_neumann_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                              std::span<Flag> flags) noexcept;
void sph_neumann_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                              std::span<Flag> flags) noexcept;

std::complex<double> sph_bessel_i(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_bessel_i(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_bessel_i(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_bessel_i(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_bessel_i(unsigned n, double x, Flag& flag) noexcept;
double sph_bessel_i(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_bessel_i_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_bessel_i_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_bessel_i_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void sph_bessel_i_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;

std::complex<double> sph_bessel_i_prime(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_bessel_i_prime(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_bessel_i_prime(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_bessel_i_prime(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_bessel_i_prime(unsigned n, double x, Flag& flag) noexcept;
double sph_bessel_i_prime(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_bessel_i_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_bessel_i_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_bessel_i_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;
void sph_bessel_i_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;

std::complex<double> sph_bessel_k(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_bessel_k(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_bessel_k(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_bessel_k(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_bessel_k(unsigned n, double x, Flag& flag) noexcept;
double sph_bessel_k(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_bessel_k_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_bessel_k_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_bessel_k_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void sph_bessel_k_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;

std::complex<double> sph_bessel_k_prime(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_bessel_k_prime(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_bessel_k_prime(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double sph_bessel_k_prime(unsigned n, double x, Scaling scaling = Scaling::plain) noexcept;
double sph_bessel_k_prime(unsigned n, double x, Flag& flag) noexcept;
double sph_bessel_k_prime(unsigned n, double x, Scaling scaling, Flag& flag) noexcept;
void sph_bessel_k_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_bessel_k_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_bessel_k_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;
void sph_bessel_k_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;

std::complex<double> sph_hankel_1(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_hankel_1(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_hankel_1(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
void sph_hankel_1_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_hankel_1_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_hankel_1_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void sph_hankel_1_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;

std::complex<double> sph_hankel_1_prime(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_hankel_1_prime(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_hankel_1_prime(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
void sph_hankel_1_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_hankel_1_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_hankel_1_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;
void sph_hankel_1_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;

std::complex<double> sph_hankel_2(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_hankel_2(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_hankel_2(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
void sph_hankel_2_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_hankel_2_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_hankel_2_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void sph_hankel_2_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;

std::complex<double> sph_hankel_2_prime(unsigned n, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> sph_hankel_2_prime(unsigned n, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> sph_hankel_2_prime(unsigned n, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
void sph_hankel_2_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void sph_hankel_2_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out) noexcept;
void sph_hankel_2_prime_orders(unsigned n, std::complex<double> z, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;
void sph_hankel_2_prime_orders(unsigned n, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                               std::span<Flag> flags) noexcept;

// ---------------------------------------------------------------------------
// Zeros.  cyl_bessel_j_zero(nu, k) is the k-th positive zero (k = 1, 2, ...)
// of J_nu for a real order nu >= 0; cyl_neumann_zero of Y_nu,
// cyl_bessel_j_prime_zero and cyl_neumann_prime_zero of J'_nu and Y'_nu.
// Only zeros x > 0 count: the first zero of J'_0 is j'_(0,1) = 3.8317...
// (J'_0(0) = 0 is not counted), while for 0 < nu < 1 the first zero of J'_nu
// is the small one near sqrt(2 nu).  Each is found from one evaluation of
// the value functions (and Newton's method on the Taylor series of the
// solution of Bessel's equation through the value and slope found there;
// Halley's method where a starting value is too far off) at the starting
// value from McMahon's expansion (small orders) or the leading term of the
// uniform expansion for large order, nu z(nu^(-2/3) a) with the
// Airy zero a (or, for large k, McMahon's expansion itself in double-double
// arithmetic where it has converged); for orders 20 to 1100 the values
// there come from the orders near 10 by the three-term recurrence in
// double-double arithmetic, as accurate as they are there.  A negative,
// infinite or NaN order or k = 0 gives NaN with Flag::input_error; no
// convergence gives NaN with Flag::no_convergence.  The *_zeros forms give
// the zeros k, k + 1, ..., k + out.size() - 1 (flags, when given, of the
// same size, else NaN and Flag::input_error throughout).
double cyl_bessel_j_zero(double nu, unsigned k) noexcept;
double cyl_bessel_j_zero(double nu, unsigned k, Flag& flag) noexcept;
void cyl_bessel_j_zeros(double nu, unsigned k, std::span<double> out) noexcept;
void cyl_bessel_j_zeros(double nu, unsigned k, std::span<double> out, std::span<Flag> flags) noexcept;
double cyl_neumann_zero(double nu, unsigned k) noexcept;
double cyl_neumann_zero(double nu, unsigned k, Flag& flag) noexcept;
void cyl_neumann_zeros(double nu, unsigned k, std::span<double> out) noexcept;
void cyl_neumann_zeros(double nu, unsigned k, std::span<double> out, std::span<Flag> flags) noexcept;
double cyl_bessel_j_prime_zero(double nu, unsigned k) noexcept;
double cyl_bessel_j_prime_zero(double nu, unsigned k, Flag& flag) noexcept;
void cyl_bessel_j_prime_zeros(double nu, unsigned k, std::span<double> out) noexcept;
void cyl_bessel_j_prime_zeros(double nu, unsigned k, std::span<double> out, std::span<Flag> flags) noexcept;
double cyl_neumann_prime_zero(double nu, unsigned k) noexcept;
double cyl_neumann_prime_zero(double nu, unsigned k, Flag& flag) noexcept;
void cyl_neumann_prime_zeros(double nu, unsigned k, std::span<double> out) noexcept;
void cyl_neumann_prime_zeros(double nu, unsigned k, std::span<double> out, std::span<Flag> flags) noexcept;

// The k-th zero (k = 1, 2, ..., counted from 0 towards -infinity) of Ai,
// Ai', Bi and Bi': a_k, a'_k, b_k, b'_k.  The first 128 come from a table of
// the nearest doubles; beyond, the asymptotic forms
//   a_k = -T(3 pi (4k - 1) / 8),  b_k = -T(3 pi (4k - 3) / 8),
//   a'_k = -U(3 pi (4k - 3) / 8),  b'_k = -U(3 pi (4k - 1) / 8),
//   T(t) = t^(2/3) (1 + 5/48 t^-2 - 5/36 t^-4 + ...),  U(t) = t^(2/3) (1 - 7/48 t^-2 + 35/288 t^-4 - ...),
// are accurate to rounding.  The overloads with `value` also give the other
// function at the zero: Ai'(a_k), Ai(a'_k), Bi'(b_k), Bi(b'_k).  k = 0
// gives NaN with Flag::input_error.
double airy_ai_zero(unsigned k) noexcept;
double airy_ai_zero(unsigned k, Flag& flag) noexcept;
double airy_ai_zero(unsigned k, double& value, Flag& flag) noexcept;
double airy_ai_prime_zero(unsigned k) noexcept;
double airy_ai_prime_zero(unsigned k, Flag& flag) noexcept;
double airy_ai_prime_zero(unsigned k, double& value, Flag& flag) noexcept;
double airy_bi_zero(unsigned k) noexcept;
double airy_bi_zero(unsigned k, Flag& flag) noexcept;
double airy_bi_zero(unsigned k, double& value, Flag& flag) noexcept;
double airy_bi_prime_zero(unsigned k) noexcept;
double airy_bi_prime_zero(unsigned k, Flag& flag) noexcept;
double airy_bi_prime_zero(unsigned k, double& value, Flag& flag) noexcept;

// ---------------------------------------------------------------------------
// Kelvin functions of real order nu and their derivatives, for x > 0
//   ber_nu x + i bei_nu x = J_nu(x e^(3 pi i / 4)),
//   ker_nu x + i kei_nu x = e^(-nu pi i / 2) K_nu(x e^(pi i / 4)),
// and for complex x their analytic continuations, with the cut of (x/2)^nu
// (and of the logarithm of ker, kei) along the negative real axis, taken
// from above:
//   ber_nu x = (J_nu(x e^(3 pi i/4)) + J_nu(x e^(-3 pi i/4))) / 2,
//   bei_nu x = (J_nu(x e^(3 pi i/4)) - J_nu(x e^(-3 pi i/4))) / (2i),
// ker, kei alike from e^(-+nu pi i/2) K_nu(x e^(+-pi i/4)), each term
// continued along the arc from arg x = 0.  ber_nu and bei_nu are real on the
// positive real axis, and on the negative one for integer orders; ker_nu and
// kei_nu on the positive one only (the real overloads give NaN with
// Flag::input_error elsewhere).  At x = 0 the values are those of J and K
// (ker_nu 0 overflows).
std::complex<double> kelvin_ber(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_ber(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_ber(double nu, double x) noexcept;
double kelvin_ber(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_ber_prime(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_ber_prime(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_ber_prime(double nu, double x) noexcept;
double kelvin_ber_prime(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_bei(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_bei(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_bei(double nu, double x) noexcept;
double kelvin_bei(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_bei_prime(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_bei_prime(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_bei_prime(double nu, double x) noexcept;
double kelvin_bei_prime(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_ker(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_ker(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_ker(double nu, double x) noexcept;
double kelvin_ker(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_ker_prime(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_ker_prime(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_ker_prime(double nu, double x) noexcept;
double kelvin_ker_prime(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_kei(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_kei(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_kei(double nu, double x) noexcept;
double kelvin_kei(double nu, double x, Flag& flag) noexcept;
std::complex<double> kelvin_kei_prime(double nu, std::complex<double> x) noexcept;
std::complex<double> kelvin_kei_prime(double nu, std::complex<double> x, Flag& flag) noexcept;
double kelvin_kei_prime(double nu, double x) noexcept;
double kelvin_kei_prime(double nu, double x, Flag& flag) noexcept;

#pragma GCC visibility pop

}  // namespace cylfun
