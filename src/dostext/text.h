// Byte-text helpers shared by every part of the tool: zero-terminated texts
// of single bytes, compared and filled without any locale.
#ifndef CMD2SCR_DOSTEXT_TEXT_H_
#define CMD2SCR_DOSTEXT_TEXT_H_

// Number of bytes before the terminating zero.
int text_length(const char* text);

// Gives 1 when both texts hold the same bytes, else 0.
int texts_equal(const char* a, const char* b);

// Compares at most `n` characters of `a` and `b`, folding only A to Z to
// lower case. Gives 0 when they are equal that far (a text that ends within
// the n characters equals only a text that ends at the same place), -1 when
// `a` sorts first and +1 when `b` does, bytes taken as unsigned.
int compare_nocase(const char* a, const char* b, int n);

// Room for an int in decimal: a minus sign, ten digits and the terminating
// zero.
const int kDecimalSize = 12;

// Writes `number` in decimal (a minus sign when negative, no padding),
// terminated, at the end of `digits`. Gives where it starts.
const char* format_decimal(char (&digits)[kDecimalSize], int number);

// Fills `pattern` into `out`: "%s" becomes `text`, byte for byte, "%d"
// becomes `number` as format_decimal writes it;
// every other byte is copied. Gives the length written, or -1 when the
// result does not fit in `capacity` bytes with its terminating zero (then
// `out` holds as much as fits, terminated).
int fill_pattern(char* out, int capacity, const char* pattern, const char* text,
                 int number);

#endif  // CMD2SCR_DOSTEXT_TEXT_H_
