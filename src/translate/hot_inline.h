// The inlining hints of the tokenizer's and the translator's paths, in
// one place, with the small build's choice beside the others'.
//
// HOT_INLINE marks the small helpers of the common paths: they are
// inlined into them whatever the compiler would choose, so that the state
// of a piece stays in registers across them (a call, or a helper kept out
// of line, would put it back into memory).
//
// PIECE_STEP marks the steps that the conversion's loop takes for every
// piece (tokenize_piece, translate_line): inlined into the loop like the
// helpers, so that no call is paid per piece.
//
// OUT_OF_LINE marks the rare paths beside a common one (a wide index, a
// field of several runs): kept out of it, so that their code and buffers
// do not weigh on it.
//
// The small build (CMD2SCR_COMPACT) leaves the helpers to the compiler
// and keeps each step as one copy out of line, in the one file that owns
// it, for its size: that file defines CMD2SCR_OWNS_STEPS before its
// includes and compiles the header's definition as an ordinary function
// (tokenizer.cpp for tokenize_piece, translator.cpp for translate_line);
// every other file of that build sees only the step's declaration.
// PIECE_STEP_BODIES says whether a file compiles the definitions.
#ifndef CMD2SCR_TRANSLATE_HOT_INLINE_H_
#define CMD2SCR_TRANSLATE_HOT_INLINE_H_

#if !defined(CMD2SCR_COMPACT)
#define HOT_INLINE inline __attribute__((always_inline))
#define PIECE_STEP HOT_INLINE
#define PIECE_STEP_BODIES 1
#else
#define HOT_INLINE inline
#define PIECE_STEP
#if defined(CMD2SCR_OWNS_STEPS)
#define PIECE_STEP_BODIES 1
#else
#define PIECE_STEP_BODIES 0
#endif
#endif

#define OUT_OF_LINE __attribute__((noinline))

#endif  // CMD2SCR_TRANSLATE_HOT_INLINE_H_
