// HOT_INLINE marks the small helpers of the tokenizer's and the
// translator's common paths: they are inlined into them whatever the
// compiler would choose, so that the state of a piece stays in registers
// across them (a call, or a helper kept out of line, would put it back
// into memory). The small build (CMD2SCR_COMPACT) leaves the choice to
// the compiler, for its size.
#ifndef CMD2SCR_TRANSLATE_HOT_INLINE_H_
#define CMD2SCR_TRANSLATE_HOT_INLINE_H_

#if defined(CMD2SCR_COMPACT)
#define HOT_INLINE inline
#else
#define HOT_INLINE inline __attribute__((always_inline))
#endif

#endif  // CMD2SCR_TRANSLATE_HOT_INLINE_H_
