#include "translate/command_fields.h"
