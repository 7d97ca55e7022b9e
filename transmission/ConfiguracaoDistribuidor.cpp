/*
 * Reads the distributor's settings from the "Distribuidor" section of the program's configuration,
 * giving each one a default, and picks a branch's price folder from the values it read.
 */
#include "transmission/ConfiguracaoDistribuidor.h"

#include "core/Programa.h"

namespace {
// The one default for both the user and the password.
const QString Conta = QStringLiteral("enorva40");

QString valor(const char* chave, const QString& padrao) {
  return Configuracao(QStringLiteral("Distribuidor"), QLatin1String(chave), padrao);
}
}  // namespace

ConfiguracaoDistribuidor ConfiguracaoDistribuidor::le() {
  ConfiguracaoDistribuidor c;
  c.servidor = valor("Servidor", QStringLiteral("localhost"));
  c.servidorDiscado = valor("ServidorDiscado", QStringLiteral("10.0.0.1"));
  c.telefone = valor("Telefone", QString());
  bool ok = false;
  const int porta = valor("Porta", QStringLiteral("21")).toInt(&ok);
  // A port that is not a number or lies outside 1 to 65535 falls back to 21, so "0", "70000" and
  // "abc" all give 21.
  c.porta = ok && porta > 0 && porta < 65536 ? porta : 21;
  c.usuario = valor("Usuario", Conta);
  c.senha = valor("Senha", Conta);
  c.precos1001 = valor("PastaPrecos1001", {});
  c.precos1006SC = valor("PastaPrecos1006SC", {});
  c.precos1006 = valor("PastaPrecos1006", {});
  c.precos1008RS = valor("PastaPrecos1008RS", {});
  c.precos1008 = valor("PastaPrecos1008", {});
  return c;
}

QString ConfiguracaoDistribuidor::pastaPrecos(int filial, const QString& uf) const {
  // Only branches 1001, 1006 and 1008 have a folder; any other branch gets an empty text, the
  // current folder. The state must match exactly: "sc" takes 1006's general folder, not the SC
  // one.
  switch (filial) {
    case 1001: return precos1001;
    case 1006: return uf == QLatin1String("SC") ? precos1006SC : precos1006;
    case 1008: return uf == QLatin1String("RS") ? precos1008RS : precos1008;
    default: return {};
  }
}
