#pragma once
// The system's text prompt: a title, a prompt, a default text, OK and Cancel. A window presents
// it (CaixaTexto); tests answer it ahead through RespostasTexto and read what was asked.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct PedidoTexto {
  QString titulo;
  QString prompt;
  QString padrao;
  bool oculto = false;  // typed characters are not shown (passwords)
};

// The text confirmed with OK, or nothing when the prompt was cancelled or closed. Raises
// ErroSemJanela when neither the window nor the test queue is there to answer.
std::optional<QString> PerguntaTexto(const QString& Titulo, const QString& Prompt, const QString& Padrao,
                                     bool Oculto = false);

using ApresentadorTexto = std::function<std::optional<QString>(const PedidoTexto&)>;
void DefineApresentadorTexto(ApresentadorTexto apresentador);

// Test seam: while active, no window is shown; queued answers are returned in turn (nothing
// stands for Cancel) and, when none is queued, the prompt answers as if cancelled.
class RespostasTexto {
 public:
  static void ativa();
  static void desativa();
  static void enfileira(const std::optional<QString>& resposta);
  static QList<PedidoTexto> perguntas();
  static void limpa();
};
