#include "transmission/ConfiguracaoDistribuidor.h"

#include "core/Programa.h"

namespace {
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
  c.porta = ok && porta > 0 && porta < 65536 ? porta : 21;
  c.usuario = valor("Usuario", Conta);
  c.senha = valor("Senha", Conta);
  return c;
}
