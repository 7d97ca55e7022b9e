/*
 * Keeps the rules of the system options over their one row. An interval is checked against the 0
 * to 100 limits when an up-down writes it, and the stored values are checked again when they are
 * read. Before each post, the three run stamps are copied from the stored row and the proxy port
 * is checked. A port that fails the check raises a std::runtime_error from the beforePost handler.
 */
#include "desk/configuracao/ParametrosSistema.h"

#include <QStringList>
#include <cmath>
#include <stdexcept>

#include "core/db/Conversoes.h"

namespace {
QString foraDosLimites(const char* nome, const QString& valor) {
  return QStringLiteral("%1: o valor %2 está fora dos limites de %3 a %4.")
      .arg(QString::fromUtf8(nome), valor)
      .arg(ParametrosSistema::IntervaloMinimo)
      .arg(ParametrosSistema::IntervaloMaximo);
}

bool dentroDosLimites(qint64 valor) {
  return valor >= ParametrosSistema::IntervaloMinimo && valor <= ParametrosSistema::IntervaloMaximo;
}

// The timer writes a stamp while the window is open (the backup runs under it): the row posted
// here carries the stamps as stored, not as they were when the edit began.
void mantemCarimbos(DataSet& t) {
  // A second Table on the same database reads the stored row without touching the buffer being
  // edited.
  Table guardada(t.database(), QStringLiteral("PARAMETROS_DO_SISTEMA"));
  guardada.open();
  // With no stored row yet, the edited row keeps its own stamps.
  if (guardada.isEmpty()) return;
  for (const char* carimbo : {"ULTIMA_CONEXAO", "ULTIMA_LIMPEZA", "ULTIMO_BACKUP"})
    t.fieldByName(QLatin1String(carimbo)).setValue(guardada.fieldByName(QLatin1String(carimbo)).value());
}
}  // namespace

ParametrosSistema::ParametrosSistema(Database& banco)
    : tblPARAMETROS_DO_SISTEMA(banco, QStringLiteral("PARAMETROS_DO_SISTEMA.db")) {
  tblPARAMETROS_DO_SISTEMA.beforePost = [this](DataSet& t) { tblPARAMETROS_DO_SISTEMABeforePost(t); };
}

void ParametrosSistema::FormCreate() { tblPARAMETROS_DO_SISTEMA.open(); }

const QList<ParametrosSistema::Intervalo>& ParametrosSistema::Intervalos() {
  static const QList<Intervalo> intervalos{{"INTERVALO_LIMPEZA_DADOS", "Limpeza de dados"},
                                           {"INTERVALO_CONEXAO", "Intervalo de conexão"},
                                           {"INTERVALO_BACKUP", "Intervalo de backup"}};
  return intervalos;
}

QString ParametrosSistema::DefineIntervalo(const QString& campo, int valor) {
  for (const Intervalo& i : Intervalos()) {
    // A field that is not one of the three intervals is ignored, and its result is empty like an
    // accepted value.
    if (campo != QLatin1String(i.campo)) continue;
    // A value of 150 leaves the field unchanged and returns "<caption>: o valor 150 está fora dos
    // limites de 0 a 100.".
    if (!dentroDosLimites(valor)) return foraDosLimites(i.nome, QString::number(valor));
    tblPARAMETROS_DO_SISTEMA.fieldByName(campo).setAsInteger(valor);
    return {};
  }
  return {};
}

QString ParametrosSistema::IntervalosForaDosLimites() const {
  QStringList linhas;
  for (const Intervalo& i : Intervalos()) {
    const Field& f = tblPARAMETROS_DO_SISTEMA.fieldByName(QLatin1String(i.campo));
    // Null intervals are not reported; only values outside 0 to 100 are.
    if (!f.isNull() && !dentroDosLimites(f.asLargeInt())) linhas << foraDosLimites(i.nome, f.asString());
  }
  return linhas.join('\r');
}

void ParametrosSistema::cmbxModemChange(const QString& modem) {
  tblPARAMETROS_DO_SISTEMA.fieldByName(QStringLiteral("MODEM")).setAsString(modem);
}

// A port the file transfer could never use is refused before it is stored.
void ParametrosSistema::tblPARAMETROS_DO_SISTEMABeforePost(DataSet& t) {
  mantemCarimbos(t);
  const Field& porta = t.fieldByName(QStringLiteral("PROXY_PORTA"));
  if (porta.isNull()) return;
  const double valor = porta.asFloat();
  // A null port passes, and so do 0, 8080 and 65535. The values -1, 70000 and 80.5 fail, the last
  // because it is not whole.
  if (valor >= 0 && valor <= PortaMaxima && valor == std::floor(valor)) return;
  throw std::runtime_error(QStringLiteral("A porta do proxy (%1) deve ser um número inteiro de 0 a %2.")
                               .arg(FormataNumero(valor))
                               .arg(PortaMaxima)
                               .toStdString());
}
