// The few long double functions of the C library that the numeric start-up calls on its
// coprocessor path, each one coprocessor instruction: FSIN, FCOS, FXTRACT, FSCALE.
namespace {

// FSIN and FCOS take |x| < 2^63 (the tables' arguments stay below 53); a larger x is first
// reduced modulo the coprocessor's 2π with FPREM1.
long double ReduceForTrig(long double x) {
  long double reduced;
  asm("fldpi\n\t"
      "fadd %%st(0), %%st(0)\n\t"
      "fxch %%st(1)\n"
      "1:\n\t"
      "fprem1\n\t"
      "fnstsw %%ax\n\t"
      "testb $4, %%ah\n\t"
      "jnz 1b\n\t"
      "fstp %%st(1)"
      : "=t"(reduced)
      : "0"(x)
      : "ax", "cc");
  return reduced;
}

bool InTrigRange(long double x) {
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  return x < kLimit && x > -kLimit;
}

}  // namespace

extern "C" long double sinl(long double x) {
  if (!InTrigRange(x)) x = ReduceForTrig(x);
  long double result;
  asm("fsin" : "=t"(result) : "0"(x));
  return result;
}

extern "C" long double cosl(long double x) {
  if (!InTrigRange(x)) x = ReduceForTrig(x);
  long double result;
  asm("fcos" : "=t"(result) : "0"(x));
  return result;
}

// FXTRACT splits x into a significand in [1, 2) and its exponent; frexp's fraction lies in
// [0.5, 1). Zero, which FXTRACT would report as a division by zero, infinities and NaNs come
// back as they are.
extern "C" long double frexpl(long double x, int* exponent) {
  if (x == 0.0L || x - x != 0.0L) {
    *exponent = 0;
    return x;
  }
  long double significand;
  long double power;
  asm("fxtract" : "=t"(significand), "=u"(power) : "0"(x));
  *exponent = static_cast<int>(power) + 1;
  return significand / 2.0L;
}

extern "C" long double ldexpl(long double x, int exponent) {
  long double result;
  asm("fscale" : "=t"(result) : "0"(x), "u"(static_cast<long double>(exponent)));
  return result;
}
