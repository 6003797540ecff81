"""Docstrings of the functions: what each computes (its defining equation or
formula), the scaling factor of the scaled forms, the branch cut, real
arguments, the flags, an example and the related functions."""

FLAGS = """\
Flags (the ``{name}_status`` companion gives them as int32): 0 normal;
1 input error: NaN (a scaling or order the routine refuses, or a real z
where the value is not real); 2 overflow: +inf; 3 partial loss of
significance (|z| or the order beyond about 2**15, for the Airy functions
|z| beyond about 1024), the value kept; 4 complete loss of significance,
the value still returned; 5 no convergence, or a NaN or infinite part of z
(or order): NaN.  ``cylfun.errstate`` makes flags 2 to 5 warn or raise."""

REAL_BESSEL = """\
Real z (float64, float32, integers) gives a real result of the same
precision.  Where the value is not real -- {where} -- the result is NaN
with flag 1: pass a complex z (``x + 0j``) for the complex value.  Complex
z gives a complex result; a zero part of z of either sign counts as zero
(x - 0j gives the value from above the cut, as x + 0j does)."""

ORDERS = """\
nu is real (a complex order raises TypeError); negative orders go through
the reflection formula {reflection}."""

# name -> (title, definition, scaling factor or None, branch cut, where a
# real z gives no real value, reflection formula, value at z = 0, example,
# related names)
_J = ("the Bessel function of the first kind",
      "J_nu(z) = (z/2)**nu * sum_k (-z**2/4)**k / (k! Gamma(nu+k+1)), the solution of "
      "z**2 w'' + z w' + (z**2 - nu**2) w = 0 regular at 0",
      "J_-v = cos(v pi) J_v - sin(v pi) Y_v (J_-m = (-1)**m J_m for an integer m)",
      "x < 0 with a non-integer nu", "J_0(0) = 1, J_nu(0) = 0 for nu > 0, -inf for a negative non-integer nu")
_Y = ("the Bessel function of the second kind",
      "Y_nu(z) = (J_nu(z) cos(nu pi) - J_-nu(z)) / sin(nu pi) (its limit at an integer nu)",
      "Y_-v = sin(v pi) J_v + cos(v pi) Y_v (Y_-m = (-1)**m Y_m)",
      "every x < 0", "-inf for every order")
_I = ("the modified Bessel function of the first kind",
      "I_nu(z) = (z/2)**nu * sum_k (z**2/4)**k / (k! Gamma(nu+k+1)), the solution of "
      "z**2 w'' + z w' - (z**2 + nu**2) w = 0 regular at 0",
      "I_-v = I_v + (2/pi) sin(v pi) K_v (I_-m = I_m)",
      "x < 0 with a non-integer nu", "I_0(0) = 1, I_nu(0) = 0 for nu > 0, -inf for a negative non-integer nu")
_K = ("the modified Bessel function of the second kind",
      "K_nu(z) = (pi/2) (I_-nu(z) - I_nu(z)) / sin(nu pi) (its limit at an integer nu), the solution "
      "of z**2 w'' + z w' - (z**2 + nu**2) w = 0 that decays as Re z grows",
      "K_-v = K_v", "every x < 0", "+inf for every order")
_H1 = ("the Hankel function of the first kind", "H1_nu(z) = J_nu(z) + i Y_nu(z)",
       "H1_-v = exp(i v pi) H1_v", None, "NaN with flag 1")
_H2 = ("the Hankel function of the second kind", "H2_nu(z) = J_nu(z) - i Y_nu(z)",
       "H2_-v = exp(-i v pi) H2_v", None, "NaN with flag 1")

BESSEL = {
    "jv": (_J, None, "jv(0.5, 2.0) is 0.51301613656182775 (J_0.5(2) = sin(2)/sqrt(pi)); "
           "jv(0.5, 3+4j) is -3.0813244033972604-9.2374868886291193j", ["jve", "yv", "hankel1", "jv_orders"]),
    "yv": (_Y, None, "yv(0.5, 2.0) is 0.23478571040624847 (-cos(2)/sqrt(pi))", ["yve", "jv", "hankel1", "yv_orders"]),
    "iv": (_I, None, "iv(0.5, 2.0) is 2.046236863089055 (sinh(2) sqrt(2/(2 pi)))", ["ive", "kv", "iv_orders"]),
    "kv": (_K, None, "kv(0.5, 2.0) is 0.11993777196806145 (sqrt(pi/4) exp(-2))", ["kve", "iv", "kv_orders"]),
    "hankel1": (_H1, None, "hankel1(0.5, 2.0) is 0.51301613656182775+0.23478571040624847j",
                ["hankel1e", "hankel2", "jv", "yv", "hankel1_orders"]),
    "hankel2": (_H2, None, "hankel2(0.5, 2.0) is 0.51301613656182775-0.23478571040624847j",
                ["hankel2e", "hankel1", "jv", "yv", "hankel2_orders"]),
    "jve": (_J, "exp(-|Im z|)", "jve(0.5, 3+4j) is -0.056436425071668510-0.16919047409154760j "
            "(exp(-4) J_0.5(3+4i))", ["jv", "yve", "jve_orders"]),
    "yve": (_Y, "exp(-|Im z|)", "yve(0.5, 3+4j) is 0.16928891237799263-0.056504530337429618j "
            "(exp(-4) Y_0.5(3+4i))", ["yv", "jve", "yve_orders"]),
    "ive": (_I, "exp(-|Re z|)", "ive(0.5, 2.0) is 0.27692804543535513 (exp(-2) I_0.5(2))", ["iv", "kve", "ive_orders"]),
    "kve": (_K, "exp(z)", "kve(0.5, 2.0) is 0.88622692545275801 (sqrt(pi/4))", ["kv", "ive", "kve_orders"]),
    "hankel1e": (_H1, "exp(-i z)", "hankel1e(0.5, 2.0) is about -0.56418958354775629j (-i sqrt(2/(2 pi)))",
                 ["hankel1", "hankel2e", "hankel1e_orders"]),
    "hankel2e": (_H2, "exp(i z)", "hankel2e(0.5, 2.0) is about 0.56418958354775629j (i sqrt(2/(2 pi)))",
                 ["hankel2", "hankel1e", "hankel2e_orders"]),
}

_AI_DEFINITION = ("Ai(z) = (1/pi) sqrt(z/3) K_1/3(zeta), zeta = (2/3) z**(3/2), the solution of "
                  "Airy's equation w'' = z w that decays on the positive real axis")
_BI_DEFINITION = ("Bi(z) = sqrt(z/3) (I_-1/3(zeta) + I_1/3(zeta)), zeta = (2/3) z**(3/2), the solution of "
                  "Airy's equation w'' = z w with Bi(0) = sqrt(3) Ai(0), Bi'(0) = -sqrt(3) Ai'(0)")
_AI_SCALE = "exp(zeta)"
_BI_SCALE = "exp(-|Re zeta|)"

# name -> (title, definition, scaling factor or None, example, related names)
AIRY = {
    "airyai": ("the Airy function Ai", _AI_DEFINITION, None,
               "airyai(0.5) is 0.23169360648083349", ["airyaip", "airybi", "airyaie", "airy"]),
    "airyaip": ("the derivative Ai' of the Airy function Ai", "Ai'(z), with " + _AI_DEFINITION, None,
                "airyaip(0.5) is -0.22491053266468389", ["airyai", "airybip", "airyaipe", "airy"]),
    "airybi": ("the Airy function Bi", _BI_DEFINITION, None,
               "airybi(0.5) is 0.85427704310315549", ["airybip", "airyai", "airybie", "airy"]),
    "airybip": ("the derivative Bi' of the Airy function Bi", "Bi'(z), with " + _BI_DEFINITION, None,
                "airybip(0.5) is 0.54457256414059230", ["airybi", "airyaip", "airybipe", "airy"]),
    "airyaie": ("the Airy function Ai", _AI_DEFINITION, _AI_SCALE,
                "airyaie(2.0) is 0.23016491865251161", ["airyai", "airyaipe", "airye"]),
    "airyaipe": ("the derivative Ai' of the Airy function Ai", "Ai'(z), with " + _AI_DEFINITION, _AI_SCALE,
                 "airyaipe(2.0) is -0.34988828258008749", ["airyaip", "airyaie", "airye"]),
    "airybie": ("the Airy function Bi", _BI_DEFINITION, _BI_SCALE,
                "airybie(2.0) is 0.50043725430409496", ["airybi", "airybipe", "airye"]),
    "airybipe": ("the derivative Bi' of the Airy function Bi", "Bi'(z), with " + _BI_DEFINITION, _BI_SCALE,
                 "airybipe(2.0) is 0.62221799731543763", ["airybip", "airybie", "airye"]),
}

_AIRY_CUT = """\
Ai and Bi are entire: no branch cut; real z gives real values (float64,
float32 or integers in, the same precision out).{scaled}  Complex z gives
complex values; a zero part of z of either sign counts as zero."""

_AIRY_SCALED_CUT = """  The factor's
zeta = (2/3) z**(3/2) has its cut on the negative real axis (value from
above); {where}"""


def _related(names):
    return "See also: " + ", ".join(f"cylfun.{n}" for n in names) + "."


def bessel_doc(name):
    (title, definition, reflection, not_real, at_zero), factor, example, related = BESSEL[name]
    symbol = name.rstrip("e") if factor else name
    scaled = f"{factor} * {symbol}(nu, z), " if factor else ""
    head = (f"{name}(nu, z): {scaled}{title} of real order nu at complex or real z.\n\n"
            f"{definition}.")
    if factor:
        head += f"\nScaled form: {name}(nu, z) = {factor} * {symbol}(nu, z), which keeps the values in range " \
                "where the factor offsets the function's growth or decay."
    cut = ("Branch cut: the negative real axis (-inf, 0]; the Hankel functions are complex on the real axis "
           "and give complex values for every z (NaN with flag 1 at z = 0).") if not_real is None else \
        ("Branch cut: the negative real axis (-inf, 0] (none for J and I of an integer order).  At z = 0: "
         + at_zero + ".\n" + REAL_BESSEL.format(where=not_real))
    body = "\n\n".join([head, cut, ORDERS.format(reflection=reflection), FLAGS.format(name=name),
                        f"Example: cylfun.{example}.\n"
                        f">>> cylfun.{name}(np.array([0.5, 1.5]), np.array([[1.0], [2.5 + 1j]])).shape\n(2, 2)",
                        _related(related + [name + "_status"])])
    return body


def airy_doc(name):
    title, definition, factor, example, related = AIRY[name]
    symbol = name.rstrip("e") if factor else name
    if factor:
        head = (f"{name}(z): {factor} * {symbol}(z), zeta = (2/3) z**(3/2): {title} scaled, at complex or "
                "real z.")
        not_real = ("for real x < 0 the scaled Ai and Ai' are complex (|exp(zeta)| = 1 there), so a real x < 0 "
                    "gives NaN with flag 1: pass x + 0j for the complex value." if name.startswith("airya")
                    else "the factor is 1 for real x < 0.")
        cut = _AIRY_CUT.format(scaled=_AIRY_SCALED_CUT.format(where=not_real))
    else:
        head = f"{name}(z): {title} at complex or real z."
        cut = _AIRY_CUT.format(scaled="")
    body = "\n\n".join([head + "\n\n" + definition + ".", cut,
                        "Computes this one value per element (cylfun.airy gives all four at once).",
                        FLAGS.format(name=name), f"Example: cylfun.{example}.\n>>> cylfun.{name}(np.linspace(-2, 2, 5)).dtype\n"
                        "dtype('float64')", _related(related + [name + "_status"])])
    return body


def airy_all_doc(name):
    scaled = name == "airye"
    head = (f"{name}(z) -> (Ai, Ai', Bi, Bi'): the Airy functions and their derivatives at complex or real z"
            + (", scaled: Ai and Ai' times exp(zeta), Bi and Bi' times exp(-|Re zeta|), zeta = (2/3) z**(3/2)."
               if scaled else "."))
    real = ("Real z gives four real arrays; for real x < 0 the scaled Ai and Ai' are complex and come back as NaN "
            "with flag 1 (pass x + 0j for the complex values)." if scaled else
            "Real z gives four real arrays.")
    return "\n\n".join([
        head, "Ai(z) = (1/pi) sqrt(z/3) K_1/3(zeta) and Bi(z) = sqrt(z/3) (I_-1/3(zeta) + I_1/3(zeta)) solve "
        "Airy's equation w'' = z w; both are entire (no branch cut" + ("; the factor's zeta has its cut on the "
                                                                       "negative real axis)." if scaled else ")."),
        real + "  Each output is the same as the single function's (cylfun.airyai" + ("e" if scaled else "")
        + ", ...), which computes only its own value.  On a Dask array: four lazy arrays.",
        FLAGS.format(name=name),
        f">>> ai, aip, bi, bip = cylfun.{name}(np.array([0.5, -1.5 + 2j]))",
        _related(["airyai" + ("e" if scaled else ""), "airybi" + ("e" if scaled else ""),
                  "airye" if not scaled else "airy", name + "_status"])])


def status_doc(name, nout=1):
    what = "the flag (0 to 5)" if nout == 1 else "the four flags (0 to 5)"
    call = f"{name}(nu, z)" if name in BESSEL else f"{name}(z)"
    return "\n\n".join([
        f"{name}_status{call[len(name):]}: {what} of cylfun.{call}, as int32.",
        "The flags are those the values carry, for the same inputs (a real z gives flag 1 where the value is not "
        "real, as the real result's NaN there).  The companion never warns or raises, whatever errstate says.",
        FLAGS.format(name=name).replace(f" (the ``{name}_status`` companion gives them as int32)", ""),
        f">>> cylfun.{name}_status" + ("(0.5, np.array([2.0, -2.0]))" if name in BESSEL else "(np.array([0.5, np.nan]))"),
        _related([name])])


def orders_doc(name):
    (title, *_), factor, _example, _related_names = BESSEL[name]
    symbol = name.rstrip("e") if factor else name
    value = f"{factor} * {symbol}" if factor else name
    return "\n\n".join([
        f"{name}_orders(nu, count, z, out=None): {value} ({title}) of the orders nu, nu+1, ..., nu+count-1 at z.",
        "nu (real) and z broadcast; the result has their broadcast shape plus a trailing axis of length count, "
        "the whole run computed in one pass per z (much cheaper than count separate calls).  A run that starts "
        "below zero takes each negative order through its reflection formula.  The orders are nu + j exactly "
        "(not nu + j rounded to a double).",
        "Real z gives real values as cylfun." + name + " does; out, when given, must have the shape "
        "broadcast(nu, z).shape + (count,).",
        FLAGS.format(name=name + "_orders"),
        f">>> cylfun.{name}_orders(0.5, 4, np.array([1.0, 2.5 + 1j])).shape\n(2, 4)",
        _related([name, name + "_orders_status"])])


def orders_status_doc(name):
    return "\n\n".join([
        f"{name}_orders_status(nu, count, z, out=None): the flags (0 to 5, int32) of "
        f"cylfun.{name}_orders(nu, count, z), one per member of each run.",
        f">>> cylfun.{name}_orders_status(0.5, 4, 2.5 + 1j)",
        _related([name + "_orders", name + "_status"])])
