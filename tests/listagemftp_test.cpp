// Lines of server listings as real servers send them: MLSD facts, Unix "ls -l" of vsftpd,
// ProFTPD, pure-ftpd, pyftpdlib and servers without a group column, with ISO dates or month
// names in Portuguese, the DOS style of IIS and EPLF; and the lines that cannot be read.
#include <gtest/gtest.h>

#include <QStringList>

#include "transmission/ListagemFtp.h"

namespace {
const QDate Hoje(2026, 3, 20);

QDateTime utc(int ano, int mes, int dia, int h, int m, int s = 0) {
  return QDateTime(QDate(ano, mes, dia), QTime(h, m, s), QTimeZone::utc());
}

struct Caso {
  const char* nome;
  QByteArray linha;
  bool mlsd;
  const char* arquivo;  // nullptr: the line is no file
  qint64 tamanho;
  QDateTime quando;
};

TEST(ListagemFtp, LinhasDeServidoresReais) {
  const Caso casos[] = {
      {"MLSD", "type=file;size=20480;modify=20260320140509;UNIX.mode=0644; 40_CPC0001001.ZIP", true, "40_CPC0001001.ZIP",
       20480, utc(2026, 3, 20, 14, 5, 9)},
      {"MLSD com frações e nome com espaços", "modify=20260320140509.123;perm=r;size=5;type=file; a b.ZIP", true, "a b.ZIP",
       5, utc(2026, 3, 20, 14, 5, 9)},
      {"MLSD de pasta", "type=dir;modify=20260320140509; 0001234", true, nullptr, 0, {}},
      {"MLSD da pasta atual", "type=cdir;modify=20260320140509; .", true, nullptr, 0, {}},
      {"vsftpd", "-rw-r--r--    1 1000     1000        20480 Mar 20 14:05 40_CPC0001001.ZIP", false,
       "40_CPC0001001.ZIP", 20480, utc(2026, 3, 20, 14, 5)},
      {"vsftpd de ano passado", "-rw-r--r--    1 0        0             123 Dec 24  2024 velho.ZIP", false, "velho.ZIP",
       123, utc(2024, 12, 24, 0, 0)},
      // A date without a year that would lie ahead of today is of last year.
      {"sem ano, mês adiante", "-rw-r--r--    1 0        0               7 Dec 13 22:35 dezembro.ZIP", false,
       "dezembro.ZIP", 7, utc(2025, 12, 13, 22, 35)},
      {"ProFTPD, nome com espaços", "-rw-r--r--   1 ftp      ftp          1234 Mar 20 14:05 nome  com espaços.ZIP", false,
       "nome  com espaços.ZIP", 1234, utc(2026, 3, 20, 14, 5)},
      {"pure-ftpd", "-rw-r--r--    1 1001       1001             5 Mar  2 09:07 x.zip", false, "x.zip", 5,
       utc(2026, 3, 2, 9, 7)},
      {"pyftpdlib", "-rw-r--r--   1 root     root         4000 Mar 19 12:00 40_CRP0001001000123400000000076.ZIP", false,
       "40_CRP0001001000123400000000076.ZIP", 4000, utc(2026, 3, 19, 12, 0)},
      {"sem coluna de grupo", "-rw-r--r--   1 dono     1234 Mar 20 14:05 sem-grupo.ZIP", false, "sem-grupo.ZIP", 1234,
       utc(2026, 3, 20, 14, 5)},
      {"arquivo vazio", "-rw-r--r--    1 0        0               0 Mar 20 14:05 vazio.ZIP", false, "vazio.ZIP", 0,
       utc(2026, 3, 20, 14, 5)},
      {"pasta", "drwxr-xr-x    2 0        0            4096 Mar 20 14:05 0001234", false, nullptr, 0, {}},
      {"ligação", "lrwxrwxrwx    1 0        0               7 Mar 20 14:05 atalho -> alvo.ZIP", false, nullptr, 0, {}},
      {"total", "total 24", false, nullptr, 0, {}},
      {"IIS", "03-20-26  02:05PM                 1234 40_CRP0001001.ZIP", false, "40_CRP0001001.ZIP", 1234,
       utc(2026, 3, 20, 14, 5)},
      {"IIS de manhã, ano com quatro dígitos", "12-24-2024  11:59AM                98765 X Y.ZIP", false, "X Y.ZIP", 98765,
       utc(2024, 12, 24, 11, 59)},
      {"DOS em 24 horas", "03-20-2026  14:05                   10 h24.ZIP", false, "h24.ZIP", 10,
       utc(2026, 3, 20, 14, 5)},
      {"pasta do IIS", "03-20-26  02:05PM       <DIR>          Saida", false, nullptr, 0, {}},
      {"linha vazia", "", false, nullptr, 0, {}},
      // "ls -l --time-style=long-iso", as some servers list.
      {"data ISO", "-rw-r--r-- 1 root root 1234 2026-12-13 10:00 40_CPE0001001000000RJ.ZIP", false,
       "40_CPE0001001000000RJ.ZIP", 1234, utc(2026, 12, 13, 10, 0)},
      {"data ISO, nome com espaços", "-rw-r--r--    1 ftp ftp 5 2026-02-03 09:07 a b.ZIP", false, "a b.ZIP", 5,
       utc(2026, 2, 3, 9, 7)},
      {"pasta com data ISO", "drwxr-xr-x 2 root root 4096 2026-12-13 10:00 0001234", false, nullptr, 0, {}},
      // What "ls" prints under pt_BR.
      {"mês em português", "-rw-r--r--    1 0        0            4000 dez 13 10:00 40_CPM0001001000000.ZIP", false,
       "40_CPM0001001000000.ZIP", 4000, utc(2025, 12, 13, 10, 0)},
      {"mês em português com ano", "-rw-r--r--    1 0        0              12 fev  3  2026 f.ZIP", false, "f.ZIP", 12,
       utc(2026, 2, 3, 0, 0)},
      {"mês em português com ponto", "-rw-r--r--    1 0        0              12 set.  3  2025 s.ZIP", false, "s.ZIP",
       12, utc(2025, 9, 3, 0, 0)},
      {"mês em português em maiúsculas", "-rw-r--r--    1 0        0              12 ABR  3 08:00 a.ZIP", false, "a.ZIP",
       12, utc(2025, 4, 3, 8, 0)},
      // EPLF: the time is UTC, to the second.
      {"EPLF", "+i8388621.48594,m1773999909,r,s280,\t40_CRP0001001.ZIP", false, "40_CRP0001001.ZIP", 280,
       utc(2026, 3, 20, 9, 45, 9)},
      {"EPLF de pasta", "+i8388621.29609,m824255902,/,\tSaida", false, nullptr, 0, {}},
  };
  // Lines of files over six months old give the day without its time.
  const QStringList soDia{"vsftpd de ano passado", "mês em português com ano", "mês em português com ponto"};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::optional<ArquivoServidor> a = caso.mlsd ? LinhaMlsd(caso.linha) : LinhaList(caso.linha, Hoje);
    ASSERT_EQ(a.has_value(), caso.arquivo != nullptr);
    if (!a) continue;
    EXPECT_EQ(a->nome, QString::fromUtf8(caso.arquivo));
    EXPECT_EQ(a->bruto, QByteArray(caso.arquivo));
    EXPECT_EQ(a->tamanho, caso.tamanho);
    EXPECT_EQ(a->modificado, caso.quando);
    EXPECT_FALSE(a->ilegivel);
    EXPECT_EQ(a->horaExata, caso.mlsd || caso.linha.startsWith('+'));
    EXPECT_EQ(a->soDia, soDia.contains(QString::fromUtf8(caso.nome)));
  }
}

// Lines of no known style come back whole, so that one naming a wanted package is not lost in
// silence.
TEST(ListagemFtp, LinhasIlegiveisVoltamInteiras) {
  const struct {
    const char* nome;
    QByteArray linha;
    bool mlsd;
  } casos[] = {
      {"mês desconhecido", "-rw-r--r--    1 0        0            4000 Mär 13 10:00 40_CPM0001001000000.ZIP", false},
      {"hora com segundos", "-rw-r--r-- 1 root root 1234 2026-12-13 10:00:00 40_CPE0001001000000RJ.ZIP", false},
      {"sem tamanho", "-rw-r--r-- 1 root root Mar 20 14:05 40_CRP0001001.ZIP", false},
      {"dia inválido", "-rw-r--r-- 1 root root 5 Feb 31 14:05 40_CRP0001001.ZIP", false},
      {"outro estilo", "40_CRP0001001.ZIP 1234 bytes", false},
      {"DOS sem tamanho", "03-20-26  02:05PM  ??? 40_CRP0001001.ZIP", false},
      {"EPLF sem tabulação", "+i8388621.48594,m1773999909,r,s280, 40_CRP0001001.ZIP", false},
      {"MLSD sem fatos", "40_CRP0001001.ZIP", true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::optional<ArquivoServidor> a = caso.mlsd ? LinhaMlsd(caso.linha) : LinhaList(caso.linha, Hoje);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->ilegivel);
    EXPECT_EQ(a->bruto, caso.linha);
    EXPECT_EQ(a->nome, QString::fromUtf8(caso.linha));
  }
}

TEST(ListagemFtp, NomesEmUtf8OuWindows1252) {
  // UTF-8 when valid, else Windows-1252; the bytes stay as sent, to name the file to the server.
  const QList<ArquivoServidor> arquivos = LeListagem(
      "-rw-r--r--   1 ftp ftp 5 Mar 20 14:05 Pedido\xc3\xa9.ZIP\r\n"
      "-rw-r--r--   1 ftp ftp 5 Mar 20 14:05 Pedido\xe9\x80.ZIP\r\n"
      "drwxr-xr-x   2 ftp ftp 0 Mar 20 14:05 pasta\n",
      false, Hoje);
  ASSERT_EQ(arquivos.size(), 2);
  EXPECT_EQ(arquivos[0].nome, QStringLiteral("Pedidoé.ZIP"));
  EXPECT_EQ(arquivos[1].nome, QStringLiteral("Pedidoé€.ZIP"));
  EXPECT_EQ(arquivos[1].bruto, QByteArray("Pedido\xe9\x80.ZIP"));
  EXPECT_EQ(LeListagem("type=file;size=1; Pedido\xc3\xa9.ZIP\r\n", true, Hoje).value(0).nome, QStringLiteral("Pedidoé.ZIP"));
}
}  // namespace
