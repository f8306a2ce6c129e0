// DEBUG_CHECK(condition): a contract between a buffer's owner and its
// caller (take no more bytes than are unread, reserve no more room than a
// buffer holds, add no run past the record's end), checked only in the
// sanitizer build, which defines CMD2SCR_DEBUG_CHECKS. There a broken
// contract stops the program at once, at the line that broke it, before
// the bytes it would spoil are read or written; __builtin_trap needs no C
// library, so the rooms stay free of one in that build too. Every other
// build compiles the check to nothing: the hot paths keep their code and
// the DOS programs their size.
#ifndef CMD2SCR_DOSTEXT_DEBUG_CHECK_H_
#define CMD2SCR_DOSTEXT_DEBUG_CHECK_H_

#if defined(CMD2SCR_DEBUG_CHECKS)
#define DEBUG_CHECK(condition) ((condition) ? (void)0 : __builtin_trap())
#else
#define DEBUG_CHECK(condition) ((void)0)
#endif

#endif  // CMD2SCR_DOSTEXT_DEBUG_CHECK_H_
