// File names as DOS compares them. DOS folds the letters a to z in a name,
// but in a double-byte character set (Shift-JIS, for one) the second byte
// of a character may be a letter too, and folding it would make two
// different names one. DOS describes its double-byte set by a table of
// lead-byte ranges; without one, every byte is a character of its own.
// Pure functions, so that every host can test them.
#ifndef CMD2SCR_PLATFORM_DOS_NAMES_H_
#define CMD2SCR_PLATFORM_DOS_NAMES_H_

// Ranges of lead bytes kept from DOS's table; the tables DOS versions
// give have at most four.
const int kMaxLeadByteRanges = 8;

// Lead-byte ranges as DOS gives them: pairs of (lowest, highest) bytes,
// ended by a pair of zeros. All zeros: a single-byte character set.
struct LeadByteTable {
  unsigned char ranges[2 * kMaxLeadByteRanges + 2];
};

// Gives true when `byte` lies in one of the ranges of `table`.
inline bool is_lead_byte(const LeadByteTable& table, unsigned char byte) {
  for (int i = 0; i < 2 * kMaxLeadByteRanges && table.ranges[i] != 0; i += 2) {
    if (byte >= table.ranges[i] && byte <= table.ranges[i + 1])
      return true;
  }
  return false;
}

// The lead bytes of Shift-JIS (code page 932), 81h to 9Fh and E0h to FCh:
// the double-byte set taken where the host gives no table of its own.
inline LeadByteTable shift_jis_lead_bytes() {
  LeadByteTable table = {{0x81, 0x9F, 0xE0, 0xFC}};
  return table;
}

// `byte` with a to z made upper case, as DOS makes a name.
inline unsigned char fold_name_byte(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? (unsigned char)(byte - 'a' + 'A') : byte;
}

// Gives true when the names `a` and `b` are equal with a to z folded in
// every byte except the second byte of a double-byte character, which must
// match exactly. A lead byte is never a letter, so both names have their
// lead bytes in the same places whenever they are equal up to there.
inline bool dos_names_equal(const char* a, const char* b,
                            const LeadByteTable& table) {
  bool second_byte = false;
  for (;; ++a, ++b) {
    unsigned char x = (unsigned char)*a;
    unsigned char y = (unsigned char)*b;
    if (second_byte) {
      if (x != y)
        return false;
      second_byte = false;
    } else {
      if (fold_name_byte(x) != fold_name_byte(y))
        return false;
      second_byte = is_lead_byte(table, x);
    }
    if (x == 0)
      return true;
  }
}

#endif  // CMD2SCR_PLATFORM_DOS_NAMES_H_
