#include "translate/translator.h"

int translate_line(CommandFields&, TextStream&) { return 0; }

void emit_fields(const CommandFields&, TextStream&, int, int) {}
