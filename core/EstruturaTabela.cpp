/*
 * Converts table definitions to and from the fixed 5207-byte records of the structure file, and
 * writes that file from the live tables. registro lays out the table name, then 36 field entries,
 * then 13 index entries, each at a fixed offset, and escreveTexto and leTexto keep every string
 * inside its own area. doRegistro reverses this and stops at the first empty field or index entry.
 * LeArquivoEstrutura reads records one at a time; GravaEstruturaTabelas reopens one shared Table
 * for each name and builds each record from that table's definition.
 */
#include "core/EstruturaTabela.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>

#include "core/ArquivoInteiro.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"

namespace {
// The table name area comes before the fields: one length byte and 32 characters.
constexpr int PosicaoCampos = 33;
// A field entry holds a length byte and a 32-character name (bytes 0 to 32), a 4-byte size at 33,
// the type at 37 and the required flag at 38.
constexpr int TamanhoEntradaCampo = 39;
// The 13 index entries of 290 bytes end at 1437 + 3770 = 5207, exactly the record size.
constexpr int PosicaoIndices = PosicaoCampos + MaximoCamposEstrutura * TamanhoEntradaCampo;  // 1437
// An index entry holds a length byte and a 32-character name, a length byte and a 255-character
// field list from byte 33, and the options byte at 289.
constexpr int TamanhoEntradaIndice = 290;
constexpr uint8_t BitsOpcoesIndice = 0x3F;  // bits 6 and 7 are always 0
const char* const CodigoPagina = "windows-1252";

QByteArray codifica(const QString& texto) {
  QStringEncoder codificador(CodigoPagina);
  // Without a Windows-1252 codec, Latin-1 is used; decodifica falls back the same way, so reading
  // matches writing.
  if (!codificador.isValid()) return texto.toLatin1();
  return codificador(texto);
}

QString decodifica(const QByteArray& bytes) {
  QStringDecoder decodificador(CodigoPagina);
  if (!decodificador.isValid()) return QString::fromLatin1(bytes);
  return decodificador(bytes);
}

// Length byte and up to `largura` characters; the text is cut, never the neighbouring entry.
void escreveTexto(QByteArray& registro, int posicao, int largura, const QString& texto) {
  // The text is cut twice, to largura characters and then to largura bytes, so the length byte
  // never exceeds the area.
  const QByteArray bytes = codifica(texto.left(largura)).left(largura);
  registro[posicao] = char(bytes.size());
  std::memcpy(registro.data() + posicao + 1, bytes.constData(), size_t(bytes.size()));
}

QString leTexto(const QByteArray& registro, int posicao, int largura) {
  // A damaged length byte above largura is clamped, so the read never runs into the next entry.
  const int tamanho = qMin(int(uchar(registro.at(posicao))), largura);
  return decodifica(registro.mid(posicao + 1, tamanho));
}

void escreveCampo(QByteArray& registro, int posicao, const DefinicaoCampo& campo) {
  escreveTexto(registro, posicao, TamanhoNomeEstrutura, campo.nome);
  qToLittleEndian<qint32>(campo.tamanho, registro.data() + posicao + 33);
  registro[posicao + 37] = char(campo.tipo);
  registro[posicao + 38] = campo.obrigatorio ? 1 : 0;
}

DefinicaoCampo leCampo(const QByteArray& registro, int posicao) {
  DefinicaoCampo campo;
  campo.nome = leTexto(registro, posicao, TamanhoNomeEstrutura);
  campo.tamanho = qFromLittleEndian<qint32>(registro.constData() + posicao + 33);
  campo.tipo = TipoCampo(uint8_t(registro.at(posicao + 37)));
  campo.obrigatorio = registro.at(posicao + 38) != 0;
  return campo;
}

// Entry 0 is the primary index (an empty entry when there is none); the secondary ones follow.
QList<DefinicaoIndice> entradasIndice(const QList<DefinicaoIndice>& indices) {
  // A table with no indexes gets no index entries at all, not even an empty primary one.
  if (indices.isEmpty()) return {};
  QList<DefinicaoIndice> entradas{DefinicaoIndice{}};
  for (const DefinicaoIndice& indice : indices) {
    // A second primary index is dropped. The primary keeps no name in its entry. For example, [A
    // secondary, P primary, B secondary] gives [P unnamed, A, B].
    if (!indice.primario()) {
      entradas << indice;
    } else if (entradas.first().campos.isEmpty()) {
      entradas.first() = indice;
      entradas.first().nome.clear();
    }
  }
  return entradas;
}

void escreveIndice(QByteArray& registro, int posicao, const DefinicaoIndice& indice) {
  escreveTexto(registro, posicao, TamanhoNomeEstrutura, indice.nome);
  escreveTexto(registro, posicao + 33, TamanhoCamposIndiceEstrutura, indice.campos);
  registro[posicao + 289] = char(indice.opcoes & BitsOpcoesIndice);
}

// A table protected by a password the session does not know asks for it, the session's own as
// default, until it opens or the prompt is cancelled.
void abrePedindoSenha(Table& tabela, const QString& nome) {
  for (;;) {
    try {
      tabela.open();
      return;
    } catch (const ErroBanco& e) {
      // Only a password error prompts; any other failure propagates.
      if (e.codigo() != CodigoErro::SenhaInvalida) throw;
      const std::optional<QString> senha =
          PerguntaTexto(QStringLiteral("Senha"), QStringLiteral("Informe a senha da tabela ") + nome, SenhaSessao(), true);
      // Cancelling rethrows the original password error.
      if (!senha) throw;
      // The typed password is added to the table's database, and the loop tries the open again.
      tabela.database().addPassword(*senha);
    }
  }
}

DefinicaoIndice leIndice(const QByteArray& registro, int posicao) {
  DefinicaoIndice indice;
  indice.nome = leTexto(registro, posicao, TamanhoNomeEstrutura);
  indice.campos = leTexto(registro, posicao + 33, TamanhoCamposIndiceEstrutura);
  indice.opcoes = uint8_t(registro.at(posicao + 289));
  return indice;
}
}  // namespace

EstruturaTabela EstruturaTabela::daDefinicao(const DefinicaoTabela& def, const QString& tabela) {
  return EstruturaTabela{tabela, def.campos, def.indices};
}

DefinicaoTabela EstruturaTabela::definicao() const {
  return DefinicaoTabela{Database::normalizeName(tabela), campos, indices};
}

QByteArray EstruturaTabela::registro() const {
  QByteArray r(TamanhoEstruturaTabela, '\0');
  escreveTexto(r, 0, TamanhoNomeEstrutura, tabela);
  // Fields beyond the 36th are left out.
  for (int n = 0; n < qMin(int(campos.size()), MaximoCamposEstrutura); ++n)
    escreveCampo(r, PosicaoCampos + n * TamanhoEntradaCampo, campos.at(n));
  const QList<DefinicaoIndice> entradas = entradasIndice(indices);
  for (int n = 0; n < qMin(int(entradas.size()), MaximoIndicesEstrutura); ++n)
    escreveIndice(r, PosicaoIndices + n * TamanhoEntradaIndice, entradas.at(n));
  return r;
}

EstruturaTabela EstruturaTabela::doRegistro(const QByteArray& registro) {
  // The input is padded with zeros or truncated to exactly 5207 bytes, so every fixed offset below
  // stays inside the array.
  const QByteArray r = registro.leftJustified(TamanhoEstruturaTabela, '\0', true);
  EstruturaTabela e;
  e.tabela = leTexto(r, 0, TamanhoNomeEstrutura);
  for (int n = 0; n < MaximoCamposEstrutura; ++n) {
    const DefinicaoCampo campo = leCampo(r, PosicaoCampos + n * TamanhoEntradaCampo);
    // A zero-filled entry reads with an empty name, so the first unused entry ends the list.
    if (campo.nome.isEmpty()) break;
    e.campos << campo;
  }
  for (int n = 0; n < MaximoIndicesEstrutura; ++n) {
    const DefinicaoIndice indice = leIndice(r, PosicaoIndices + n * TamanhoEntradaIndice);
    if (indice.campos.isEmpty()) break;
    e.indices << indice;
  }
  return e;
}

QList<EstruturaTabela> LeArquivoEstrutura(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.exists()) throw ErroArquivoEstrutura(QStringLiteral("File not found"));
  if (!f.open(QIODevice::ReadOnly)) throw ErroArquivoEstrutura(f.errorString());
  // The first read must yield a whole record; after that, a short read only ends the list.
  QByteArray registro = f.read(TamanhoEstruturaTabela);
  if (registro.size() < TamanhoEstruturaTabela)
    throw ErroArquivoEstrutura(QStringLiteral("Read beyond end of file"));
  QList<EstruturaTabela> tabelas;
  do {
    EstruturaTabela e = EstruturaTabela::doRegistro(registro);
    // A record with an empty table name ends the list even when more bytes follow.
    if (e.tabela.isEmpty()) break;
    tabelas << e;
    registro = f.read(TamanhoEstruturaTabela);
  } while (registro.size() == TamanhoEstruturaTabela);
  return tabelas;
}

QString GravaEstruturaTabelas(Table& Tabela, const QStringList& Tabelas, const QString& arquivo) {
  // A partial file would be read as the whole list of tables: the old file stays until every
  // record is written.
  ArquivoInteiro f(arquivo);
  if (!f.abre()) throw ErroArquivoEstrutura(f.erro());
  for (const QString& nome : Tabelas) {
    try {
      // The shared Table is closed and its index name cleared before it is pointed at the next
      // name, so no index of the previous table is asked of the next one.
      Tabela.close();
      Tabela.setIndexName(QString());
      Tabela.setTableName(nome);
      abrePedindoSenha(Tabela, nome);
      // A failed write is caught below and returned like a table failure; conclui is then never
      // reached.
      if (!f.grava(EstruturaTabela::daDefinicao(Tabela.definition(), nome).registro())) throw ErroArquivoEstrutura(f.erro());
    } catch (const std::exception& e) {
      return QStringLiteral("Tabela %1: %2").arg(nome, TextoDaFalha(e));
    }
  }
  // conclui is what replaces the old file; its failure is returned as text, not thrown.
  if (!f.conclui()) return f.erro();
  return {};
}
