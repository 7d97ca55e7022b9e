#pragma once
// While the import of received packages runs, the windows stay alive (the import processes their
// events) but write nothing: a change would join the package's transaction, and go with it when
// the package is rejected. The import holds an ImportacaoEmCurso for its whole run; every handler
// that writes tables asks RecusaDuranteImportacao first.
class ImportacaoEmCurso {
 public:
  ImportacaoEmCurso();
  ~ImportacaoEmCurso();
  ImportacaoEmCurso(const ImportacaoEmCurso&) = delete;
  ImportacaoEmCurso& operator=(const ImportacaoEmCurso&) = delete;

  static bool Ativa();
};

// True, once the user was told, while an import runs: the change waits and what the user typed
// stays where it was typed.
bool RecusaDuranteImportacao();
