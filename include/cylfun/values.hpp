// Value functions: one Bessel-type function value per call, named as the C++
// standard library names the real-argument functions, extended to complex
// arguments.
//
//   std::complex<double> v = cylfun::cyl_bessel_j(0.5, {3.0, 4.0});
//   double k = cylfun::cyl_bessel_k(1.0, 2.5);
//
// Every real order (negative ones by the reflection formulas) and every z
// (z = 0 included) is accepted.  Each call runs the same per-element
// evaluation as the module's entry point ZGWFUNCTION, the cylfun tool and the
// Python ufuncs, bit for bit: where the element has no value the result is
// NaN + NaN i (flags 1 and 5), +inf + 0i on overflow (flag 2); a zero part of
// z of either sign counts as +0; on the positive real axis every function but
// the Hankel functions has an imaginary part of exactly +0.
//
// Scaling::scaled gives the exponentially scaled forms:
//   cyl_bessel_j, cyl_neumann: exp(-|Im z|) J, Y;   cyl_bessel_i: exp(-|Re z|) I;
//   cyl_bessel_k: exp(z) K;   cyl_hankel_1: exp(-i z) H1;   cyl_hankel_2: exp(i z) H2;
//   airy_ai, airy_ai_prime: exp(zeta) Ai, Ai';
//   airy_bi, airy_bi_prime: exp(-|Re zeta|) Bi, Bi',   zeta = (2/3) z^(3/2).
//
// The overloads taking a Flag& report the element's flag; none throws.  The
// overloads of real x return the real value, or NaN with Flag::input_error
// where the value at x is not real (J and I of a non-integer order and Y
// and K of any order at x < 0, the scaled Ai and Ai' at x < 0).  The
// Hankel functions, complex on the real axis, take complex z only.
//
// The *_orders functions give the orders nu, nu + 1, ..., nu + out.size() - 1
// at z, out[k] holding order nu + k, as `cylfun batch` gives a line with
// that COUNT: in one pass (the module's sequence mode) when these orders,
// made by repeated addition of 1, are spaced exactly 1 apart in double
// arithmetic (integers, halves, short binary fractions), otherwise order by
// order at the orders nu + k, each rounded once.  A member within the range
// keeps its value when the top of the run overflows.  flags, when given,
// must have out.size() entries and receive each member's flag (a flags span
// of another size gives NaN and Flag::input_error throughout).
#pragma once

#include <complex>
#include <span>

namespace cylfun {

enum class Scaling { plain, scaled };

// The flag of an element, as the module's second output gives it.
enum class Flag : int {
  ok = 0,
  input_error = 1,     // value NaN
  overflow = 2,        // value +inf
  partial_loss = 3,    // half or more of the digits may be lost
  complete_loss = 4,   // the value may have no correct digit
  no_convergence = 5,  // no convergence, a NaN or infinite part of z or order; value NaN
};

#pragma GCC visibility push(default)

// J_nu(z), Bessel function of the first kind.
std::complex<double> cyl_bessel_j(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_bessel_j(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_bessel_j(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_bessel_j(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_bessel_j(double nu, double x, Flag& flag) noexcept;
double cyl_bessel_j(double nu, double x, Scaling scaling, Flag& flag) noexcept;

// Y_nu(z), Bessel function of the second kind.
std::complex<double> cyl_neumann(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_neumann(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_neumann(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_neumann(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_neumann(double nu, double x, Flag& flag) noexcept;
double cyl_neumann(double nu, double x, Scaling scaling, Flag& flag) noexcept;

// I_nu(z), modified Bessel function of the first kind.
std::complex<double> cyl_bessel_i(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_bessel_i(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_bessel_i(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_bessel_i(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_bessel_i(double nu, double x, Flag& flag) noexcept;
double cyl_bessel_i(double nu, double x, Scaling scaling, Flag& flag) noexcept;

// K_nu(z), modified Bessel function of the second kind.
std::complex<double> cyl_bessel_k(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_bessel_k(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_bessel_k(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double cyl_bessel_k(double nu, double x, Scaling scaling = Scaling::plain) noexcept;
double cyl_bessel_k(double nu, double x, Flag& flag) noexcept;
double cyl_bessel_k(double nu, double x, Scaling scaling, Flag& flag) noexcept;

// H1_nu(z) and H2_nu(z), Hankel functions of the first and second kind.
std::complex<double> cyl_hankel_1(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_hankel_1(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_hankel_1(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
std::complex<double> cyl_hankel_2(double nu, std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> cyl_hankel_2(double nu, std::complex<double> z, Flag& flag) noexcept;
std::complex<double> cyl_hankel_2(double nu, std::complex<double> z, Scaling scaling, Flag& flag) noexcept;

// Runs of orders nu, nu + 1, ..., nu + out.size() - 1 at z.
void cyl_bessel_j_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void cyl_bessel_j_orders(double nu, std::complex<double> z, Scaling scaling,
                         std::span<std::complex<double>> out) noexcept;
void cyl_bessel_j_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_bessel_j_orders(double nu, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_neumann_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void cyl_neumann_orders(double nu, std::complex<double> z, Scaling scaling,
                        std::span<std::complex<double>> out) noexcept;
void cyl_neumann_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out,
                        std::span<Flag> flags) noexcept;
void cyl_neumann_orders(double nu, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                        std::span<Flag> flags) noexcept;
void cyl_bessel_i_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void cyl_bessel_i_orders(double nu, std::complex<double> z, Scaling scaling,
                         std::span<std::complex<double>> out) noexcept;
void cyl_bessel_i_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_bessel_i_orders(double nu, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_bessel_k_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void cyl_bessel_k_orders(double nu, std::complex<double> z, Scaling scaling,
                         std::span<std::complex<double>> out) noexcept;
void cyl_bessel_k_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_bessel_k_orders(double nu, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_hankel_1_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void cyl_hankel_1_orders(double nu, std::complex<double> z, Scaling scaling,
                         std::span<std::complex<double>> out) noexcept;
void cyl_hankel_1_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_hankel_1_orders(double nu, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_hankel_2_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out) noexcept;
void cyl_hankel_2_orders(double nu, std::complex<double> z, Scaling scaling,
                         std::span<std::complex<double>> out) noexcept;
void cyl_hankel_2_orders(double nu, std::complex<double> z, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;
void cyl_hankel_2_orders(double nu, std::complex<double> z, Scaling scaling, std::span<std::complex<double>> out,
                         std::span<Flag> flags) noexcept;

// Ai(z), Ai'(z), Bi(z), Bi'(z).
std::complex<double> airy_ai(std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> airy_ai(std::complex<double> z, Flag& flag) noexcept;
std::complex<double> airy_ai(std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double airy_ai(double x, Scaling scaling = Scaling::plain) noexcept;
double airy_ai(double x, Flag& flag) noexcept;
double airy_ai(double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> airy_ai_prime(std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> airy_ai_prime(std::complex<double> z, Flag& flag) noexcept;
std::complex<double> airy_ai_prime(std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double airy_ai_prime(double x, Scaling scaling = Scaling::plain) noexcept;
double airy_ai_prime(double x, Flag& flag) noexcept;
double airy_ai_prime(double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> airy_bi(std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> airy_bi(std::complex<double> z, Flag& flag) noexcept;
std::complex<double> airy_bi(std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double airy_bi(double x, Scaling scaling = Scaling::plain) noexcept;
double airy_bi(double x, Flag& flag) noexcept;
double airy_bi(double x, Scaling scaling, Flag& flag) noexcept;

std::complex<double> airy_bi_prime(std::complex<double> z, Scaling scaling = Scaling::plain) noexcept;
std::complex<double> airy_bi_prime(std::complex<double> z, Flag& flag) noexcept;
std::complex<double> airy_bi_prime(std::complex<double> z, Scaling scaling, Flag& flag) noexcept;
double airy_bi_prime(double x, Scaling scaling = Scaling::plain) noexcept;
double airy_bi_prime(double x, Flag& flag) noexcept;
double airy_bi_prime(double x, Scaling scaling, Flag& flag) noexcept;

#pragma GCC visibility pop

}  // namespace cylfun
