/*
 * Holds what a transmission session shares, and wires the connection's callbacks to the memo and
 * the window. The remaining methods help the steps read and trim the work list, wait while the
 * window keeps processing its events, and end the session by throwing Fim once it is stopped or
 * the program is closing.
 */
#include "transmission/ContextoSessao.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "core/AcessoBanco.h"
#include "core/db/Table.h"
#include "transmission/TextoEnviado.h"

namespace {
QString nomeDoComando(const QString& entrada) { return entrada.section(u'=', 0, 0); }
}  // namespace

ContextoSessao::ContextoSessao(Database& banco, Janela& janela, EstadoTransmissao& estado)
    : banco(banco), janela(janela), estado(estado), ftp(parar), horaServidor(ftp) {
  ftp.aoTransferir = [this](qint64 feito) { this->janela.MostraProgresso(feito, tamanhoTransferencia); };
  ftp.aoAbortar = [this] { AdicionaAcao(QStringLiteral("Transmissão abortada")); };
  ftp.aoDesconectar = [this] {
    AdicionaAcao(QStringLiteral("Desconectado do servidor ") + ftp.acesso().servidor);
    this->janela.HabilitaParar(false);
  };
}

// Cleared in the body, which runs before any member is destroyed, so the connection's teardown
// finds no callback into this context.
ContextoSessao::~ContextoSessao() { ftp.aoDesconectar = nullptr; }

void ContextoSessao::AdicionaAcao(const QString& texto) {
  // Only a repeat of the very last line is dropped: "A", "A", "B", "A" shows "A", "B", "A".
  if (ultimaAcao_ && *ultimaAcao_ == texto) return;
  ultimaAcao_ = texto;
  janela.AdicionaLinha(texto);
}

void ContextoSessao::Informa(const QString& texto) {
  AdicionaAcao(texto);
  GravaLog(texto);
}

void ContextoSessao::encerraSeParado() {
  // Events go first, so a click on the stop button reaches parar before it is checked.
  QCoreApplication::processEvents();
  if (terminando() || parar) throw Fim();
}

void ContextoSessao::esperaMensagens() {
  QEventLoop espera;
  // A local event loop of 50 ms keeps the window answering while the session waits.
  QTimer::singleShot(50, &espera, &QEventLoop::quit);
  espera.exec();
}

void ContextoSessao::pausa() {
  // At most ten waits of 50 ms, about half a second; the stop flag is looked at between them.
  for (int i = 0; i < 10 && !parar; ++i) esperaMensagens();
}

void ContextoSessao::entraPasta(const QString& pasta) {
  if (const QString erro = ftp.mudaPasta(pasta); !erro.isEmpty()) throw ErroSessao(erro);
}

std::optional<QString> ContextoSessao::proximoComando(const QString& nome) const {
  for (const QString& c : std::as_const(estado.ComandosTransmissao))
    if (nomeDoComando(c) == nome) return c.mid(nome.size() + 1);
  return std::nullopt;
}

void ContextoSessao::removeComando(const QString& nome) {
  for (qsizetype i = 0; i < estado.ComandosTransmissao.size(); ++i)
    if (nomeDoComando(estado.ComandosTransmissao[i]) == nome) {
      // Only the first entry of that name goes; later ones stay for the next call.
      estado.ComandosTransmissao.removeAt(i);
      return;
    }
}

QString ContextoSessao::codigoLoja() const {
  // The store code is stored as a float and is rounded before it becomes text.
  return QString::number(Arredonda(clientes->fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat()));
}

QDateTime ContextoSessao::dataDoCampo(const char* campo) const {
  const Field& f = clientes->fieldByName(QLatin1String(campo));
  return f.isNull() ? QDateTime() : f.asDateTime();
}

bool ContextoSessao::terminando() { return QCoreApplication::closingDown(); }

void ContextoSessao::ligaTimeOut() {
  if (!timeOut.isActive()) timeOut.start();
}
