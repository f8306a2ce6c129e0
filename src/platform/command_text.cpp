#include "platform/command_text.h"

namespace {

struct Output {
  char* storage;
  int size;
  int used;
  bool overflow;
};

void put(Output& out, char byte) {
  if (out.used < out.size)
    out.storage[out.used++] = byte;
  else
    out.overflow = true;
}

bool ends_text(char byte) {
  return byte == 0 || byte == '\r';
}

bool is_blank(char byte) {
  return byte == ' ' || byte == '\t';
}

// Copies one argument that starts at text[*position] and advances past it.
void split_argument(const char* text, int* position, Output& out) {
  bool quoted = false;
  int i = *position;
  while (!ends_text(text[i]) && (quoted || !is_blank(text[i]))) {
    if (text[i] == '\\') {
      int run = 0;
      while (text[i + run] == '\\')
        ++run;
      bool before_quote = text[i + run] == '"';
      for (int k = 0; k < (before_quote ? run / 2 : run); ++k)
        put(out, '\\');
      i += run;
      if (before_quote && run % 2 == 1) {
        put(out, '"');
        ++i;
      }
    } else if (text[i] == '"') {
      quoted = !quoted;
      ++i;
    } else {
      put(out, text[i]);
      ++i;
    }
  }
  put(out, 0);
  *position = i;
}

}  // namespace

int split_command_text(const char* text, char* storage, int storage_size,
                       const char** arguments, int max_arguments) {
  Output out = {storage, storage_size, 0, false};
  int count = 0;
  int position = 0;
  for (;;) {
    while (is_blank(text[position]))
      ++position;
    if (ends_text(text[position]))
      break;
    if (count == max_arguments)
      return -1;
    int start = out.used;
    split_argument(text, &position, out);
    if (out.overflow)
      return -1;
    arguments[count++] = storage + start;
  }
  return count;
}

const char* skip_program_name(const char* text) {
  bool quoted = false;
  for (; *text != 0 && *text != '\r'; ++text) {
    if (*text == '"')
      quoted = !quoted;
    else if (!quoted && (*text == ' ' || *text == '\t'))
      break;
  }
  return text;
}
