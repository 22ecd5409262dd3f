#include "editor/editor_keys.h"

char KeyChar = 0;
uint8_t ScanCode = 0;

void ResetEditorKeys() {
  KeyChar = 0;
  ScanCode = 0;
}
