#pragma once
// The system's folder picker: a title, a folder to start from, the folder chosen. A window
// presents it (CaixaPasta); tests answer it ahead through RespostasPasta and read what was asked.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct PedidoPasta {
  QString titulo;
  QString inicial;
};

// The folder chosen, or nothing when the picker was cancelled or closed. Raises ErroSemJanela
// when neither the window nor the test queue is there to answer.
std::optional<QString> SelecionaPasta(const QString& Titulo, const QString& Inicial = {});

using ApresentadorPasta = std::function<std::optional<QString>(const PedidoPasta&)>;
void DefineApresentadorPasta(ApresentadorPasta apresentador);

// Test seam: while active, no window is shown; queued answers are returned in turn (nothing
// stands for Cancel) and, when none is queued, the picker answers as if cancelled.
class RespostasPasta {
 public:
  static void ativa();
  static void desativa();
  static void enfileira(const std::optional<QString>& resposta);
  static QList<PedidoPasta> perguntas();
  static void limpa();
};
