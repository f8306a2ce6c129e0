#include "translate/tokenizer.h"

int tokenize_line(const char*, CommandFields&) { return 1; }
