// CommandFields: the record of one split command line.
#ifndef CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
#define CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_

enum FieldKind { kAWord, kBWord, kCText, kDText };

struct CommandFields {
  int placeholder;
};

#endif  // CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
