/*
 * Implements the prompt's decisions as functions without a window: the starting text and cursor
 * for quantity and search input, and the value Enter returns. A message box asks for confirmation
 * only for large quantities, and number parsing is delegated to ConverteNumero.
 */
#include "desk/produtos/QtdeSolicitada.h"

#include "core/UMensagem.h"
#include "core/db/Conversoes.h"

namespace {
constexpr double SemConfirmacao = 10;  // quantities up to this are taken without a question
// Codes above 13 count as typed characters; 13 and below count as control keys.
bool printavel(QChar tecla) { return tecla.unicode() > 13; }
}  // namespace

QtdeSolicitada::Texto QtdeSolicitada::TextoQuantidade(double quantidade, QChar tecla) {
  if (printavel(tecla)) return {QString(tecla), 1};
  const QString texto = quantidade > 0 ? FormataNumero(quantidade) : QString();
  return {texto, int(texto.size())};
}

QtdeSolicitada::Texto QtdeSolicitada::TextoBusca(QChar tecla) {
  if (!printavel(tecla)) return {};
  // Example: with TamanhoBusca 15, the key 'a' gives "A" followed by 14 blanks, with the cursor
  // after the letter.
  return {QString(tecla).toUpper() + QString(TamanhoBusca - 1, QLatin1Char(' ')), 1};
}

int QtdeSolicitada::Enter(Uso uso, const QString& texto, bool localizarProduto) {
  if (uso == Uso::Busca) return mrOk;
  const QString digitado = texto.trimmed();
  if (digitado.isEmpty()) return mrCancel;
  double quantidade = 0;
  // OK without a question when locating a product, when the text is not a number, or when the
  // quantity is at most SemConfirmacao.
  if (localizarProduto || !LeQuantidade(digitado, quantidade) || quantidade <= SemConfirmacao) return mrOk;
  // A No answer returns 0, which keeps the prompt open.
  return MostraMensagem(QStringLiteral("Quantidade solicitada"),
                        QStringLiteral("Confirma a quantidade ") + digitado + '?', mtConfirmation,
                        mbYes | mbNo) == mrYes
             ? mrOk
             : 0;
}

bool QtdeSolicitada::LeQuantidade(const QString& texto, double& quantidade) {
  return ConverteNumero(texto, quantidade);
}
