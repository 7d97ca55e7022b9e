#pragma once
// The system's one message box. The window itself (TfrmMensagem) presents it; tests answer it
// ahead through RespostasMensagem and read what was asked.
#include <QList>
#include <QString>
#include <functional>

// The platform's message kinds, in their order; values outside the four are allowed.
enum TipoMensagem : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// The platform's message buttons as a set.
enum BotaoMensagem : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
};
using BotoesMensagem = unsigned;

// Modal results.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

struct PerguntaMensagem {
  QString titulo;
  QString texto;
  int tipo = mtWarning;
  BotoesMensagem botoes = mbOK;
};

int MostraMensagem(const QString& Titulo, const QString& Texto, int Tipo, BotoesMensagem Botoes);

// Who shows the box: the message window installs itself while it exists.
using ApresentadorMensagem = std::function<int(const PerguntaMensagem&)>;
void DefineApresentadorMensagem(ApresentadorMensagem apresentador);

// Test seam: while active, no window is shown; queued answers are returned in turn and, when
// none is queued, the box answers as if closed with OK (1) or Esc (2).
class RespostasMensagem {
 public:
  static void ativa();
  static void desativa();
  static bool ativo();
  static void enfileira(int resposta);
  static QList<PerguntaMensagem> perguntas();
  static void limpa();
};
