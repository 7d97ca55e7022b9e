#include "core/EnvioEmDuvida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ArquivoInteiro.h"

const QString EnvioEmDuvida::Pedido = QStringLiteral("PEDIDO");
const QString EnvioEmDuvida::Importacao = QStringLiteral("IMPORTACAO");
const QString EnvioEmDuvida::Devolucao = QStringLiteral("DEVOLUCAO");
const QString EnvioEmDuvida::Mensagem = QStringLiteral("MENSAGEM");

namespace {
QString pastaNotas(const QString& pastaArquivos) { return pastaArquivos + QStringLiteral("EmDuvida/"); }

QString valor(const QStringList& linhas, const QString& chave) {
  for (const QString& linha : linhas)
    if (linha.startsWith(chave + u'=')) return linha.mid(chave.size() + 1);
  return {};
}

// The notes' folder, its own name on the disk too.
QString criaPastaNotas(const QString& pastaArquivos) {
  if (QFileInfo(pastaNotas(pastaArquivos)).isDir()) return {};
  if (!QDir().mkpath(pastaNotas(pastaArquivos)))
    return QStringLiteral("a pasta ") + pastaNotas(pastaArquivos) + QStringLiteral(" não pôde ser criada");
  return SincronizaArquivo(pastaNotas(pastaArquivos));
}
}  // namespace

QString EnvioEmDuvida::anota(const QString& pastaArquivos) const {
  if (QString erro = SincronizaArquivo(pastaArquivos + arquivo); !erro.isEmpty()) return erro;
  if (QString erro = criaPastaNotas(pastaArquivos); !erro.isEmpty()) return erro;
  const QString nota = QStringLiteral("TIPO=") + tipo + QStringLiteral("\nREFERENCIA=") + referencia +
                       QStringLiteral("\nLOJA=") + loja + u'\n';
  return GravaArquivoInteiro(pastaNotas(pastaArquivos) + arquivo, nota.toUtf8());
}

void EnvioEmDuvida::esquece(const QString& pastaArquivos, const QString& arquivo) {
  QFile::remove(pastaNotas(pastaArquivos) + arquivo);
  QFile::remove(pastaArquivos + arquivo);
}

bool EnvioEmDuvida::anotado(const QString& pastaArquivos, const QString& arquivo) {
  return QFileInfo(pastaNotas(pastaArquivos) + arquivo).isFile();
}

QList<EnvioEmDuvida> EnvioEmDuvida::anotados(const QString& pastaArquivos, const QString& tipo) {
  QList<EnvioEmDuvida> envios;
  if (pastaArquivos.isEmpty()) return envios;  // never the current folder
  // Only whole notes: a passing file of one being written has a suffix after ".ZIP".
  for (const QString& nome : QDir(pastaNotas(pastaArquivos)).entryList({QStringLiteral("*.ZIP")}, QDir::Files)) {
    QFile nota(pastaNotas(pastaArquivos) + nome);
    if (!nota.open(QIODevice::ReadOnly)) continue;
    const QStringList linhas = QString::fromUtf8(nota.readAll()).split(u'\n');
    if (valor(linhas, QStringLiteral("TIPO")) != tipo) continue;
    envios << EnvioEmDuvida{nome, tipo, valor(linhas, QStringLiteral("REFERENCIA")), valor(linhas, QStringLiteral("LOJA"))};
  }
  return envios;
}

QString ZipDoPedido(int filial, qint64 loja, qint64 numero) {
  auto digitos = [](qint64 v, int n) { return QString::number(v).rightJustified(n, u'0'); };
  return QStringLiteral("CPD") + digitos(filial, 7) + digitos(loja, 7) + digitos(numero, 11) + QStringLiteral(".ZIP");
}

bool PedidoEmDuvida(const QString& pastaArquivos, int filial, qint64 loja, qint64 numero) {
  return EnvioEmDuvida::anotado(pastaArquivos, ZipDoPedido(filial, loja, numero));
}
