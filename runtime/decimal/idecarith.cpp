// idecarith.cpp - decimal arithmetic on strings of packed-digit words.
//
// A word is 32 bits holding eight binary-coded decimal digits, the most
// significant in the high half-byte; a digit string is an array of words,
// most significant word first. Because each half-byte holds 0-9, comparing
// two strings of equal length word by word as unsigned numbers compares
// their decimal values. These routines are the engine under the working
// form's +, -, * and /; they never touch floating point.
#include "decimal/idecimal.hpp"

#include <cstring>

std::uint32_t IDecimalUtil::decAddWord(std::uint32_t x, std::uint32_t y, std::uint32_t sixes,
                                       std::uint32_t eights) {
  // Bias every digit of x by 6 so that a decimal carry (sum >= 10) shows as
  // a binary carry out of its half-byte; then take the 6 back from every
  // half-byte that did not carry. Bit 3 of each half-byte in `carries` says
  // whether that half-byte carried out.
  const std::uint32_t biased = x + sixes;
  const std::uint32_t sum = biased + y;
  const std::uint32_t carries = (biased & y) | ((biased | y) & ~sum);
  const std::uint32_t noCarry = ~carries & eights;
  return sum - ((noCarry >> 1) | (noCarry >> 2));
}

IBoolean IDecimalUtil::addBCD(std::uint32_t* dst, const std::uint32_t* a, const std::uint32_t* b,
                              int words) {
  bool carry = false;
  for (int i = words - 1; i >= 0; --i) {
    const std::uint32_t x = a[i], y = b[i];
    std::uint32_t s;
    bool out = false;
    if (y == 0) {
      s = x;
    } else if (x == 0) {
      s = y;
    } else {
      s = decAddWord(x, y);
      out = s < x;
    }
    if (carry) {
      const std::uint32_t t = decAddWord(s, 1);
      out = out || t < s;
      s = t;
    }
    dst[i] = s;
    carry = out;
  }
  return carry;
}

void IDecimalUtil::subBCD(std::uint32_t* dst, const std::uint32_t* a, const std::uint32_t* b,
                          int words) {
  // a - b = a + (10^n - 1 - b) + 1, dropping the carry out of the top word:
  // the nines' complement of each word needs no borrows, and the +1 enters
  // as the first carry.
  bool carry = true;
  for (int i = words - 1; i >= 0; --i) {
    const std::uint32_t x = a[i];
    const std::uint32_t complement = 0x99999999u - b[i];
    std::uint32_t s = decAddWord(x, complement);
    bool out = s < x;
    if (carry) {
      const std::uint32_t t = decAddWord(s, 1);
      out = out || t < s;
      s = t;
    }
    dst[i] = s;
    carry = out;
  }
}

unsigned IDecimalUtil::times10(std::uint32_t* digits, int words) {
  unsigned out = 0;
  for (int i = 0; i < words; ++i) {
    const unsigned top = digits[i] >> 28;
    if (i == 0) out = top;
    else digits[i - 1] |= top;
    digits[i] <<= 4;
  }
  return out;
}

namespace {

// acc (accWords) += m (mWords), both right-aligned. Returns true when the
// sum does not fit acc.
bool addInto(std::uint32_t* acc, int accWords, const std::uint32_t* m, int mWords) {
  bool lost = false;
  for (int i = 0; i < mWords - accWords; ++i)
    if (m[i] != 0) lost = true;
  const int n = mWords < accWords ? mWords : accWords;
  std::uint32_t* tail = acc + (accWords - n);
  bool carry = IDecimalUtil::addBCD(tail, tail, m + (mWords - n), n);
  for (int i = accWords - n - 1; carry && i >= 0; --i) {
    const std::uint32_t s = IDecimalUtil::decAddWord(acc[i], 1);
    carry = s < acc[i];
    acc[i] = s;
  }
  return lost || carry;
}

// Equally long digit strings compare as their words do, first word first.
bool lessThan(const std::uint32_t* a, const std::uint32_t* b, int words) {
  for (int i = 0; i < words; ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

}  // namespace

IBoolean IDecimalUtil::mulBCD(std::uint32_t* dst, int dstWords, const std::uint32_t* a, int aWords,
                              const std::uint32_t* b, int bWords) {
  // Shift-and-add over the digits of b, most significant first, with the
  // multiples a, 2a and 4a made once: every digit 0-9 is a sum of at most
  // three of them. The multiples get one word more than a, which 4a needs.
  constexpr int maxWords = 32;
  if (aWords + 1 > maxWords) return true;
  std::uint32_t m1[maxWords] = {}, m2[maxWords] = {}, m4[maxWords] = {};
  const int mw = aWords + 1;
  std::memcpy(m1 + 1, a, sizeof(std::uint32_t) * aWords);
  addBCD(m2, m1, m1, mw);
  addBCD(m4, m2, m2, mw);
  static const std::uint8_t parts[10][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {4, 0, 0},
                                            {4, 1, 0}, {4, 2, 0}, {4, 2, 1}, {4, 4, 0}, {4, 4, 1}};

  std::memset(dst, 0, sizeof(std::uint32_t) * dstWords);
  bool lost = false;
  for (int w = 0; w < bWords; ++w) {
    for (int shift = 28; shift >= 0; shift -= 4) {
      const unsigned digit = (b[w] >> shift) & 0xF;
      if (times10(dst, dstWords) != 0) lost = true;
      for (std::uint8_t part : parts[digit > 9 ? 0 : digit]) {
        if (part == 0) break;
        const std::uint32_t* m = part == 1 ? m1 : part == 2 ? m2 : m4;
        if (addInto(dst, dstWords, m, mw)) lost = true;
      }
    }
  }
  return lost;
}

IBoolean IDecimalUtil::divBCD(std::uint32_t* quotient, const std::uint32_t* dividend, int words,
                              const std::uint32_t* divisor, int divisorWords) {
  // Schoolbook long division, one decimal digit at a time: bring the next
  // dividend digit into the remainder, then find the largest multiple of
  // the divisor (made once, 1 to 9 times) that fits and subtract it. The
  // remainder stays below ten divisors, so one word more than the divisor
  // holds it and every multiple.
  constexpr int maxWords = 32;
  if (divisorWords + 1 > maxWords) return true;
  const int rw = divisorWords + 1;
  std::uint32_t rem[maxWords] = {};
  std::uint32_t multiple[10][maxWords] = {};
  std::memcpy(multiple[1] + 1, divisor, sizeof(std::uint32_t) * divisorWords);
  for (int k = 2; k <= 9; ++k) addBCD(multiple[k], multiple[k - 1], multiple[1], rw);
  std::memset(quotient, 0, sizeof(std::uint32_t) * words);

  const int digits = words * 8;
  bool remainderZero = true;
  for (int k = 0; k < digits; ++k) {
    const unsigned d = (dividend[k / 8] >> (28 - 4 * (k % 8))) & 0xF;
    times10(quotient, words);
    if (remainderZero && d == 0) continue;  // nothing to divide yet, or an exact tail
    times10(rem, rw);
    rem[rw - 1] |= d;
    unsigned q = 0;
    int lo = 1, hi = 9;  // binary search for the largest multiple <= rem
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (lessThan(rem, multiple[mid], rw)) {
        hi = mid - 1;
      } else {
        q = static_cast<unsigned>(mid);
        lo = mid + 1;
      }
    }
    if (q != 0) subBCD(rem, rem, multiple[q], rw);
    quotient[words - 1] |= q;
    remainderZero = true;
    for (int i = 0; i < rw; ++i)
      if (rem[i] != 0) remainderZero = false;
  }
  return !remainderZero;
}
