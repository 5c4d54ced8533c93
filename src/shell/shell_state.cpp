/*
 * Defines the single shell state and, for tests, resets it.
 */
#include "shell/shell.h"

ShellState shell;

void ShellResetState() {
  delete shell.currentDriver;
  shell = ShellState();
  shell.language = LanguageFromLocale();
}
