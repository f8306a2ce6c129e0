// Splitting one command text into arguments, for hosts that hand the
// program its command line as a single text (the DOS command tail, the
// Windows command line) rather than as an argument vector.
#ifndef CMD2SCR_PLATFORM_COMMAND_TEXT_H_
#define CMD2SCR_PLATFORM_COMMAND_TEXT_H_

// Splits `text`, which ends at its first CR or zero byte, into arguments:
// runs of blanks and tabs separate them outside double quotes; a double
// quote opens or closes a quoted stretch and is not copied; n backslashes
// before a double quote give n/2 backslashes, and with n odd the quote is an
// ordinary character; other backslashes are copied as they stand; an empty
// quoted stretch alone gives an empty argument; nothing is expanded.
// The arguments are stored zero-terminated in `storage` and pointed to from
// `arguments`. Gives their count, or -1 when they do not fit in
// `storage_size` bytes or `max_arguments` entries.
int split_command_text(const char* text, char* storage, int storage_size,
                       const char** arguments, int max_arguments);

// Gives the text behind the program name at the start of a Windows command
// line. The name is read as Windows itself reads it: a double quote
// switches a quoted stretch, a backslash is an ordinary character, and a
// blank or tab outside quotes ends it. So a path such as
// "C:\TOOLS\"CMD2SCR cannot take the arguments with it. Like the whole
// text, it ends at a CR or zero byte.
const char* skip_program_name(const char* text);

#endif  // CMD2SCR_PLATFORM_COMMAND_TEXT_H_
