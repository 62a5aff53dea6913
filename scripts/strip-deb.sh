#!/bin/sh
# The package's strip: as Debian's own packaging strips programs, the compiler's
# version notes (.comment, .note) go with the symbols.
exec strip --remove-section=.comment --remove-section=.note "$@"
