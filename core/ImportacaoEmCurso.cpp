/*
 * Counts live ImportacaoEmCurso objects, so nested or overlapping imports keep writes refused
 * until the last one ends.
 */
#include "core/ImportacaoEmCurso.h"

#include "core/UMensagem.h"

namespace {
int importacoes = 0;
}  // namespace

ImportacaoEmCurso::ImportacaoEmCurso() { ++importacoes; }

ImportacaoEmCurso::~ImportacaoEmCurso() { --importacoes; }

bool ImportacaoEmCurso::Ativa() { return importacoes > 0; }

// Tells the user only when refusing; returns false otherwise.
bool RecusaDuranteImportacao() {
  if (!ImportacaoEmCurso::Ativa()) return false;
  MostraMensagem(QStringLiteral("Atualização de arquivos"),
                 QStringLiteral("Há uma atualização de arquivos em andamento.\rAguarde o seu término e grave novamente."),
                 mtInformation, mbOK);
  return true;
}
