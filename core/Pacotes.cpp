#include "core/Pacotes.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/ArquivoZip.h"
#include "core/Programa.h"
#include "core/UMensagem.h"

namespace {
const QString kRotuloSenha = QStringLiteral("Pedidos_Norva_OffLine_versao3.0");

QByteArray senhaPacotes() { return SenhaArquivo(kRotuloSenha).toUtf8(); }

QString naoEncontrado(const QString& arquivo) {
  return QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!");
}

QString trocaExtensao(const QString& caminho, const QString& extensao) {
  const QFileInfo info(caminho);
  const QString nome = info.fileName();
  const int ponto = nome.lastIndexOf('.');
  return info.path() + '/' + (ponto < 0 ? nome : nome.left(ponto)) + extensao;
}

// Only a bare name stays inside the destination folder.
bool nomeSeguro(const QString& nome) {
  return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
         !nome.contains('/') && !nome.contains('\\');
}

QString nomeSemPasta(const QString& nome) {
  return nome.mid(std::max(nome.lastIndexOf('/'), nome.lastIndexOf('\\')) + 1);
}

QString nomeLivre(const QDir& pasta, const QString& nome) {
  QString candidato = nome;
  for (int n = 1; pasta.exists(candidato); ++n) candidato = nome + '.' + QString::number(n);
  return pasta.filePath(candidato);
}

// Every entry is tried with the password; each one that refuses it is told to the user.
QVector<bool> conferenciaSenhas(const ArquivoZip& zip, const QByteArray& senha) {
  QVector<bool> confere(zip.entradas());
  for (int i = 0; i < zip.entradas(); ++i) {
    confere[i] = zip.senhaConfere(i, senha);
    if (!confere[i]) MostraMensagem(QStringLiteral("e-Norva"), QStringLiteral("Senha invalida"), mtError, mbOK);
  }
  return confere;
}

QString extraiEntradas(const ArquivoZip& zip, const QString& pacote, const QDir& destino, const QString& mascara) {
  const QByteArray senha = senhaPacotes();
  const QVector<bool> senhaConfere = conferenciaSenhas(zip, senha);
  const QString prefixo = QStringLiteral("Arquivo ") + pacote + QStringLiteral(": ");
  QString erros;
  for (int i = 0; i < zip.entradas(); ++i) {
    const QString nome = zip.nome(i);
    if (!CasaMascara(nomeSemPasta(nome), mascara)) continue;
    if (!nomeSeguro(nome)) {
      AdicionaErro(erros, prefixo + QStringLiteral("recusado o nome \"") + nome +
                              QStringLiteral("\", que sai da pasta de destino"));
    } else if (!senhaConfere[i]) {
      AdicionaErro(erros, prefixo + nome + QStringLiteral(": senha inválida"));
    } else {
      try {
        zip.extrai(i, destino.filePath(nome), senha);
      } catch (const ErroZip& e) {
        AdicionaErro(erros, prefixo + nome + QStringLiteral(" não foi extraído: ") + e.mensagem());
      }
    }
  }
  return erros;
}
}  // namespace

QString SenhaArquivo(const QString&) {
  return Configuracao(QStringLiteral("Pacotes"), QStringLiteral("Senha"),
                      QStringLiteral("Y2FtaW5ob19kZV9mZXJyb192ZWxobzE3K2RhcnRlMA=="));
}

QString CompactaArquivo(const QString& Arquivo, const QString& Pasta) {
  const QString origem = QDir(Pasta).filePath(Arquivo);
  if (!QFileInfo(origem).isFile()) return naoEncontrado(Arquivo);
  try {
    ArquivoZip::cria(trocaExtensao(origem, QStringLiteral(".ZIP")), origem, senhaPacotes());
    return {};
  } catch (const ErroZip& e) {
    const QString erro = QStringLiteral("Arquivo ") + Arquivo + QStringLiteral(" não foi compactado: ") + e.mensagem();
    GravaLog(erro);
    return erro;
  }
}

QString DescompactaArquivo(const QString& Arquivo, const QString& Destino, const QString& Mascara) {
  if (!QFileInfo(Arquivo).isFile()) return naoEncontrado(Arquivo);
  const QString pacote = QFileInfo(Arquivo).fileName();
  QString erros;
  if (!QFileInfo(Destino).isDir()) {
    AdicionaErro(erros, QStringLiteral("Arquivo ") + pacote + QStringLiteral(": pasta de destino ") + Destino +
                            QStringLiteral(" não encontrada"));
    return erros;
  }
  try {
    const ArquivoZip zip(Arquivo);
    return extraiEntradas(zip, pacote, QDir(Destino), Mascara);
  } catch (const ArquivoDanificado& e) {
    RejeitaPacote(Arquivo, e.mensagem());
    return NenhumArquivoRecebido;
  }
}

void AdicionaErro(QString& Erros, const QString& Mensagem) {
  if (!Mensagem.isEmpty()) Erros = Erros.isEmpty() ? Mensagem : Erros + '\r' + Mensagem;
  GravaLog(Mensagem);
}

void RejeitaPacote(const QString& arquivo, const QString& motivo) {
  const QFileInfo info(arquivo);
  QDir rejeitados(info.absolutePath());
  const bool pronta = rejeitados.cdUp() && rejeitados.mkpath(QStringLiteral("Rejeitados")) &&
                      rejeitados.cd(QStringLiteral("Rejeitados"));
  const QString destino = pronta ? nomeLivre(rejeitados, info.fileName()) : QString();
  const QString inicio = QStringLiteral("Pacote ") + info.fileName() + QStringLiteral(" rejeitado (") + motivo;
  if (pronta && QFile::rename(arquivo, destino))
    GravaLog(inicio + QStringLiteral("): movido para ") + destino);
  else
    GravaLog(inicio + QStringLiteral("): não foi possível movê-lo para a pasta Rejeitados"));
}
