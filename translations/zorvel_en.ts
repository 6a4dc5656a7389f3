<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutWindow</name>
    <message>
        <source>О программе &quot;Зорвел&quot;</source>
        <translation>About &quot;Zorvel&quot;</translation>
    </message>
    <message>
        <source>Программа позволяет</source>
        <translation>This program lets you</translation>
    </message>
    <message>
        <source>сохранять (и читать) текстовые</source>
        <translation>save (and read) text</translation>
    </message>
    <message>
        <source>данные в файлы типа &quot;*.bmp&quot;,</source>
        <translation>data in &quot;*.bmp&quot; files,</translation>
    </message>
    <message>
        <source>при этом есть возможность</source>
        <translation>with the option of</translation>
    </message>
    <message>
        <source>защиты паролем.</source>
        <translation>password protection.</translation>
    </message>
    <message>
        <source>Автор: команда Зорвел</source>
        <translation>Author: the Zorvel team</translation>
    </message>
    <message>
        <source>Россия, Москва, Зорвел, 2024</source>
        <translation>Russia, Moscow, Zorvel, 2024</translation>
    </message>
    <message>
        <source>Благодарю за использование</source>
        <translation>Thank you for using</translation>
    </message>
    <message>
        <source>моего продукта.</source>
        <translation>my product.</translation>
    </message>
    <message>
        <source>Версия %1, лицензия MIT</source>
        <translation>Version %1, MIT licence</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CliWords</name>
    <message>
        <source>после %1 нужно значение</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>ключ %1 пишется без значения</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>Использование: %1</source>
        <translation>Usage: %1</translation>
    </message>
    <message>
        <source>[ключи]</source>
        <translation>[options]</translation>
    </message>
    <message>
        <source>Ключи:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Аргументы:</source>
        <translation>Arguments:</translation>
    </message>
    <message>
        <source>zorvel-cli: спрятать текст в картинке .bmp и прочитать его обратно.
</source>
        <translation>zorvel-cli: hide a text in a .bmp picture and read it back.
</translation>
    </message>
    <message>
        <source>Примеры:
</source>
        <translation>Examples:
</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>ИМЯ</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>НОВАЯ.bmp</source>
        <translation>NEW.bmp</translation>
    </message>
    <message>
        <source>ДАННЫЕ</source>
        <translation>DATA</translation>
    </message>
    <message>
        <source>КОДИРОВКА</source>
        <translation>ENCODING</translation>
    </message>
    <message>
        <source>КАРТИНКА</source>
        <translation>PICTURE</translation>
    </message>
    <message>
        <source>ТЕКСТ</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>КОМАНДА</source>
        <translation>COMMAND</translation>
    </message>
    <message>
        <source>картинка .bmp</source>
        <translation>a .bmp picture</translation>
    </message>
    <message>
        <source>картинка .bmp, меняется на месте</source>
        <translation>a .bmp picture, changed in place</translation>
    </message>
    <message>
        <source>текстовый файл (&quot;-&quot; - стандартный ввод)</source>
        <translation>a text file (&quot;-&quot; is standard input)</translation>
    </message>
    <message>
        <source>команда, чья справка нужна</source>
        <translation>the command whose help to show</translation>
    </message>
    <message>
        <source>эта справка</source>
        <translation>this help</translation>
    </message>
    <message>
        <source>версия программы</source>
        <translation>the program&apos;s version</translation>
    </message>
    <message>
        <source>пустой пароль: вместо него, как и в программе, берется встроенный ключ (это не защищает текст)</source>
        <translation>an empty password: as in the program, the built-in key is used instead (this does not protect the text)</translation>
    </message>
    <message>
        <source>пароль: первая строка ФАЙЛА, байты до первого CR или LF, без перевода кодировки (&quot;-&quot; - стандартный ввод)</source>
        <translation>the password: the first line of FILE, the bytes up to the first CR or LF, with no change of encoding (&quot;-&quot; is standard input)</translation>
    </message>
    <message>
        <source>пароль: значение переменной окружения ИМЯ, байты до первого CR или LF (ее могут прочитать другие программы того же пользователя)</source>
        <translation>the password: the value of the environment variable NAME, the bytes up to the first CR or LF (other programs of the same user can read it)</translation>
    </message>
    <message>
        <source>на стандартный поток ошибок - только ошибки: ни сообщения об успехе, ни хода работы, ни примечаний; итог - в коде завершения</source>
        <translation>only errors on standard error: no success message, no progress, no notes; the outcome is in the exit code</translation>
    </message>
    <message>
        <source>вывод одним объектом JSON для программ (ключи - в справке zorvel-cli --help)</source>
        <translation>the output as one JSON object, for programs (its keys are in zorvel-cli --help)</translation>
    </message>
    <message>
        <source>записать в новый файл НОВАЯ.bmp - копию картинки, а картинку оставить как есть</source>
        <translation>write a copy of the picture to the new file NEW.bmp and leave the picture as it is</translation>
    </message>
    <message>
        <source>с --to: заменить существующий файл</source>
        <translation>with --to: replace an existing file</translation>
    </message>
    <message>
        <source>согласие без вопроса на замещение 4-8 бит и на шифрование, которое испортит картинку</source>
        <translation>agree without a question to replacing 4-8 bits and to a hide that will spoil the picture</translation>
    </message>
    <message>
        <source>текст в ФАЙЛ, а не на стандартный вывод (&quot;-&quot; - стандартный вывод)</source>
        <translation>the text to FILE instead of standard output (&quot;-&quot; is standard output)</translation>
    </message>
    <message>
        <source>запечатать текст или файл настоящим шифрованием (Argon2id, XChaCha20-Poly1305); нужен пароль</source>
        <translation>seal the text or file with real encryption (Argon2id, XChaCha20-Poly1305); needs a password</translation>
    </message>
    <message>
        <source>размеры для запечатанного текста (hide --seal)</source>
        <translation>the sizes for a sealed text (hide --seal)</translation>
    </message>
    <message>
        <source>записать любые байты файла ДАННЫЕ вместо текста (&quot;-&quot; - стандартный ввод)</source>
        <translation>hide any bytes of the file DATA instead of a text (&quot;-&quot; is standard input)</translation>
    </message>
    <message>
        <source>байты, записанные hide --file, в ФАЙЛ (&quot;-&quot; - стандартный вывод)</source>
        <translation>the bytes hidden by hide --file, to FILE (&quot;-&quot; is standard output)</translation>
    </message>
    <message>
        <source>windows-1251 или utf-8: кодировка текста; из UTF-8 он переводится в Windows-1251</source>
        <translation>windows-1251 or utf-8: the text&apos;s encoding; UTF-8 is converted to Windows-1251</translation>
    </message>
    <message>
        <source>windows-1251 или utf-8: кодировка вывода на стандартный вывод (файл --output всегда в Windows-1251)</source>
        <translation>windows-1251 or utf-8: the encoding of standard output (an --output file is always Windows-1251)</translation>
    </message>
    <message>
        <source>спрятать текст или файл в картинке</source>
        <translation>hide a text or a file in a picture</translation>
    </message>
    <message>
        <source>прочитать скрытый текст или файл</source>
        <translation>read a hidden text or file</translation>
    </message>
    <message>
        <source>какая картинка нужна для текста</source>
        <translation>what picture a text needs</translation>
    </message>
    <message>
        <source>что в картинке и сколько в нее поместится</source>
        <translation>what a picture holds and how much fits in it</translation>
    </message>
    <message>
        <source>справка команды</source>
        <translation>a command&apos;s help</translation>
    </message>
    <message>
        <source>      Читает скрытый текст: каждая строка с CR LF в конце, в ФАЙЛ или на
      стандартный вывод. При несовпадении длин прочитанные строки все равно
      выводятся. ФАЙЛ заменяется целиком, только когда текст прочитан и записан
      на диск; при ошибке (например, диск полон или превышен предел размера
      файла, ulimit -f) он остается прежним (код 3). В папке, где нельзя создать
      временный файл, существующий ФАЙЛ не переписывается на месте: прерванная
      запись смешала бы прежний текст с новым (код 3, ФАЙЛ прежний).
      Ссылка на файл сохраняется, заменяется файл, на который она указывает;
      устройство или канал записывается как есть. ФАЙЛ, который оказывается
      самой картинкой (под любым именем или ссылкой), не принимается (код 2),
      как и стандартный вывод, открытый на нее (1&lt;&gt;, &gt;&gt;, &gt; через ссылку).
      Прерванная сигналом (Ctrl+C, kill, закрытый терминал) команда удаляет свой
      временный файл и возвращает эхо терминала; ФАЙЛ остается прежним целиком
      (или уже новым целиком), код - 128 + номер сигнала.
      На терминал, локаль которого в UTF-8 (LC_ALL, иначе LC_CTYPE, иначе LANG),
      текст выводится в UTF-8, в канал и в файл - в Windows-1251, если
      --encoding не говорит иного.
      Запечатанный текст (hide --seal) открывается тем же паролем сам; неверный
      пароль - код 6, поврежденный текст - код 12, и ничего не выводится.
      --file-out ФАЙЛ восстанавливает байты, записанные hide --file, точно как
      были, с теми же гарантиями, что и --output (&quot;-&quot; - стандартный вывод).
      Файл в картинке без --file-out, как и текст с --file-out, - код 13. Файл,
      записанный без --seal, пароль не защищает (его мог записать кто угодно): с
      паролем он не выводится, код 14; взять его можно только с --no-password.
      Новый ФАЙЛ создается с правами 600 (существующий сохраняет свои). Пока он
      пишется, имени в папке у него нет, так что и kill -9 не оставляет там
      ничего; на файловой системе без таких файлов (FUSE) это скрытый файл с
      правами 600.
</source>
        <translation>      Reads the hidden text, each line ending in CR LF, into FILE or to standard
      output. If the lengths do not match, the lines read are written out all the
      same. FILE is replaced whole, only once the text is read and written to
      disk; on an error (for example, a full disk or the file size limit, ulimit
      -f) it stays as it was (code 3). In a folder where no temporary file can be
      made, an existing FILE is not rewritten in place: an interrupted write would
      mix the old text with the new (code 3, FILE as it was).
      A link to a file is kept, and the file it points to is replaced; a device or
      a pipe is written as it is. A FILE that turns out to be the picture itself
      (under any name or link) is refused (code 2), and so is standard output
      open on it (1&lt;&gt;, &gt;&gt;, &gt; through a link).
      Interrupted by a signal (Ctrl+C, kill, a closed terminal), the command
      removes its temporary file and gives the terminal its echo back; FILE stays
      whole as it was (or is already whole and new), the code is 128 + the
      signal&apos;s number.
      To a terminal whose locale is UTF-8 (LC_ALL, else LC_CTYPE, else LANG) the
      text is written in UTF-8, to a pipe or a file in Windows-1251, unless
      --encoding says otherwise.
      A sealed text (hide --seal) opens by itself with the same password; a wrong
      password is code 6, a damaged text code 12, and nothing is written out.
      --file-out FILE restores the bytes hidden by hide --file exactly as they
      were, with the same guarantees as --output (&quot;-&quot; is standard output).
      A file in the picture without --file-out, or a text with --file-out, is
      code 13. A file hidden without --seal is not protected by the password
      (anybody could have written it): with a password it is not written out,
      code 14; it can be taken only with --no-password.
      A new FILE is made with permissions 600 (an existing one keeps its own).
      While it is being written it has no name in the folder, so not even kill -9
      leaves anything there; on a file system without such files (FUSE) it is a
      hidden file with permissions 600.
</translation>
    </message>
    <message>
        <source>      Счетчики текста и, для замещения 1-8 бит, размер картинки в байтах, который
      нужно превысить (для пароля до 74 символов). С ключом --seal размеры
      считаются для запечатанного текста (hide --seal).
      --json: один объект JSON, числа без разделения разрядов: printable,
      control, total (символы), lines (строки), password_up_to (74) и
      picture_sizes - 8 объектов {depth, size_over}: размер картинки в байтах,
      который нужно превысить при замещении depth бит.
</source>
        <translation>      The text&apos;s counts and, for a replacement of 1-8 bits, the picture size in
      bytes that must be exceeded (for a password of up to 74 characters). With
      --seal the sizes are reckoned for the sealed text (hide --seal).
      --json: one JSON object, numbers without digit grouping: printable,
      control, total (characters), lines (lines), password_up_to (74) and
      picture_sizes - 8 objects {depth, size_over}: the picture size in bytes
      that must be exceeded when depth bits are replaced.
</translation>
    </message>
    <message>
        <source>      Размер файла, вид картинки и что запись в ней испортит, есть ли в ней
      скрытая запись и ее замещение бит, и сколько символов текста помещается
      при каждом замещении с паролем до 74 символов. Запечатанный текст или
      файл под встроенным ключом info называет и без пароля.
      --json: один объект JSON, числа без разделения разрядов: file (имя; байт
      не из UTF-8 - как \xFF, управляющие символы - экранами JSON, \u001b),
      file_base64 (точные байты имени), size (байт),
      record (true или false), depth (замещение бит записи, null без нее),
      kind (вид картинки), effect (что сделает запись), hide_asks_first (true,
      когда запись испортит картинку и hide спросит), password_up_to (74),
      capacity - 8 объектов {depth, chars}: сколько символов помещается, и
      carrier - null или {kind, payload_bytes, key_passes, key_memory_kib,
      opens}: что несет запись под встроенным ключом и чего стоит вывод ее
      ключа; opens false, когда больше, чем тратит чтение.
</source>
        <translation>      The file&apos;s size, the picture&apos;s kind and what a hide would spoil in it,
      whether it holds a hidden record and that record&apos;s bit replacement, and how
      many characters of text fit at each replacement with a password of up to 74
      characters. info names a sealed text or a file under the built-in key even
      without a password.
      --json: one JSON object, numbers without digit grouping: file (the name; a
      byte that is not UTF-8 as \xFF, control characters as JSON escapes,
      \u001b), file_base64 (the name&apos;s exact bytes), size (bytes),
      record (true or false), depth (the record&apos;s bit replacement, null without
      one), kind (the picture&apos;s kind), effect (what a hide will do),
      hide_asks_first (true when a hide will spoil the picture and hide asks),
      password_up_to (74), capacity - 8 objects {depth, chars}: how many
      characters fit, and carrier - null or {kind, payload_bytes, key_passes,
      key_memory_kib, opens}: what the record under the built-in key carries and
      what deriving its key costs; opens is false when that is more than a
      reading spends.
</translation>
    </message>
    <message>
        <source>      Версия программы.
</source>
        <translation>      The program&apos;s version.
</translation>
    </message>
    <message>
        <source>КАРТИНКА - обычный файл (не папка, не устройство, не канал). Пока в нее пишет
hide, ее не открывают ни другой hide, ни extract, ни info; пока ее читают, в нее
не пишут: такая команда сразу завершается с кодом 11, ничего не сделав (так же
и с программой Зорвел).
</source>
        <translation>PICTURE is a regular file (not a folder, a device or a pipe). While hide writes
into it, no other hide, extract or info opens it; while it is being read, nothing
writes into it: such a command ends at once with code 11, having done nothing
(the Zorvel program does the same).
</translation>
    </message>
    <message>
        <source>ТЕКСТ читается как в программе: байты Windows-1251 как есть, строки кончаются на
CR LF, CR или LF, текст кончается на первом нулевом байте; пустые строки в конце
отбрасываются, пустой текст не принимается. &quot;-&quot; - стандартный ввод. Текст длиннее
2 147 483 647 символов (считая по одному на конец строки и еще один) не
принимается, как и файл больше 4 294 967 292 байт (в UTF-8 - 6 442 450 941);
бесконечный ввод прерывается, как только текст превысил этот предел. hide
прекращает чтение раньше, как только текст уже не поместится в картинку даже при
замещении 8 бит (код 4).
  --encoding utf-8     текст в UTF-8 переводится в Windows-1251; байты, которые не
                       составляют UTF-8, и символ, которого в Windows-1251 нет,
                       не заменяются: текст не принимается (с номером строки).
                       Для extract: вывод на стандартный вывод в UTF-8 (файл
                       --output всегда в Windows-1251).
</source>
        <translation>TEXT is read as in the program: Windows-1251 bytes as they are, lines end in
CR LF, CR or LF, the text ends at the first zero byte; empty lines at the end are
dropped, an empty text is refused. &quot;-&quot; is standard input. A text longer than
2,147,483,647 characters (counting one for each line end and one more) is
refused, and so is a file larger than 4,294,967,292 bytes (in UTF-8,
6,442,450,941); endless input is cut off as soon as the text passes that limit.
hide stops reading sooner, as soon as the text can no longer fit in the picture
even with 8 bits replaced (code 4).
  --encoding utf-8     a UTF-8 text is converted to Windows-1251; bytes that do
                       not make up UTF-8, and a character that Windows-1251 does
                       not have, are not replaced: the text is refused (with the
                       line number). For extract: standard output in UTF-8 (an
                       --output file is always Windows-1251).
</translation>
    </message>
    <message>
        <source>Пароль никогда не берется из командной строки:
  --password-file ФАЙЛ первая строка файла, байты до первого CR или LF, без
                       перевода кодировки (&quot;-&quot; - стандартный ввод);
  --no-password        пустой пароль: вместо него, как и в программе, берется
                       встроенный ключ (это не защищает текст);
  --password-env ИМЯ   значение переменной окружения ИМЯ, по тем же правилам, что
                       первая строка файла; переменная, которая не задана, -
                       ошибка использования. Осторожно: окружение процесса могут
                       прочитать другие программы того же пользователя, его
                       наследуют все запущенные из той же оболочки программы, и
                       оно может попасть в журналы; файл с правами 600 надежнее;
  без этих ключей      пароль спрашивается на терминале без эха (в UTF-8, переводится
                       в Windows-1251); без терминала - ошибка использования.
  Пароль длиннее 255 символов не принимается. Пустой пароль (пустая первая строка
  файла, Enter на терминале) принимается только как --no-password.
</source>
        <translation>The password is never taken from the command line:
  --password-file FILE the first line of the file, the bytes up to the first CR
                       or LF, with no change of encoding (&quot;-&quot; is standard input);
  --no-password        an empty password: as in the program, the built-in key
                       is used instead (this does not protect the text);
  --password-env NAME  the value of the environment variable NAME, by the same
                       rules as the first line of a file; a variable that is not
                       set is a usage error. Careful: other programs of the same
                       user can read a process&apos;s environment, every program run
                       from the same shell inherits it, and it may end up in
                       logs; a file with permissions 600 is safer;
  without these        the password is asked on the terminal without echo (in
                       UTF-8, converted to Windows-1251); without a terminal it
                       is a usage error.
  A password longer than 255 characters is refused. An empty password (an empty
  first line of the file, Enter on the terminal) is taken only as --no-password.
</translation>
    </message>
    <message>
        <source>  --yes                согласие без вопроса на замещение 4-8 бит и на шифрование,
                       которое испортит картинку.
</source>
        <translation>  --yes                agree without a question to replacing 4-8 bits and to a
                       hide that will spoil the picture.
</translation>
    </message>
    <message>
        <source>Что проверка пароля не видит. В картинке хранятся только длина пароля и его
символы, сложенные (XOR) друг с другом, и никакой контрольной суммы текста.
Поэтому некоторые неверные пароли проходят проверку (для &quot;password&quot; это,
например, &quot;passwoXd&quot;, для &quot;secret&quot; - &quot;secreX&quot;): текст выходит искаженным,
а сообщается, что он прочитан полностью. Берите длинные пароли, проверяйте
прочитанный текст, а для важных текстов храните их контрольную сумму сами
(например, sha256sum).
Что выдает обычная запись. Без --seal запись выдает по одной картинке, без
всякого известного текста, и пароль, и текст: байт длины пароля, повторенный
в записи пароль и частоты букв текста находят их за доли секунды. Для тайны
нужен --seal, и пароль, которым хоть раз шифровали без --seal, для --seal уже
не годится.
</source>
        <translation>What the password check does not see. The picture holds only the password&apos;s
length and its characters combined (XOR) with each other, and no checksum of the
text at all. So some wrong passwords pass the check (for &quot;password&quot;, for
example, &quot;passwoXd&quot;, for &quot;secret&quot;, &quot;secreX&quot;): the text comes out garbled, yet it
is reported as read in full. Use long passwords, check the text you read, and
for texts that matter keep their checksum yourself (for example, sha256sum).
What a plain hide gives away. Without --seal a hide gives away, from one picture
and with no known text, both the password and the text: the password length
byte, the password repeated in the record and the letter frequencies of the
text find them in a fraction of a second. For secrecy --seal is needed, and a
password ever used without --seal is no longer fit for --seal.
</translation>
    </message>
    <message>
        <source>После &quot;--&quot; все аргументы - имена файлов, в том числе &quot;--help&quot;.
Имена файлов берутся байт в байт, в UTF-8 они или нет; байт не из UTF-8
сообщение показывает как \xFF, а управляющий символ - как \x1B (C1 - его
двумя байтами UTF-8, \xC2\x9B), так что имя не управляет терминалом и не
разрывает строку сообщения.
Сообщения выводятся на стандартный поток ошибок. Когда это терминал, hide
и extract, которые работают дольше секунды, показывают там ход работы в
процентах (в канал или файл - нет, и нет, пока extract выводит туда сам
текст).
Стандартный вывод или поток ошибок, открытый на файл самой команды
(картинку, текст, файл пароля, ДАННЫЕ, а поток ошибок и на --to, --output,
--file-out; например, 2&gt;&gt;картинка), не принимается: код 2, ничего не
сделано; если это поток ошибок, сообщения нет.
  -q, --quiet          только ошибки: ни сообщения об успехе, ни хода работы,
                       ни примечаний; итог - в коде завершения.
</source>
        <translation>After &quot;--&quot; every argument is a file name, &quot;--help&quot; too.
File names are taken byte for byte, UTF-8 or not; a message shows a byte that is
not UTF-8 as \xFF, and a control character as \x1B (C1 by its two UTF-8 bytes,
\xC2\x9B), so that a name neither controls the terminal nor breaks the message&apos;s
line.
Messages go to standard error. When it is a terminal, hide and extract that run
longer than a second show their progress there in per cent (not to a pipe or a
file, and not while extract is writing the text itself there).
Standard output or standard error open on one of the command&apos;s files (the
picture, the text, the password file, DATA, and for standard error also --to,
--output, --file-out; for example, 2&gt;&gt;picture) is refused: code 2, nothing
done; if it is standard error, there is no message.
  -q, --quiet          only errors: no success message, no progress, no notes;
                       the outcome is in the exit code.
</translation>
    </message>
    <message>
        <source>Коды завершения:
  0  готово
  2  ошибка использования (ключи, аргументы, пароль без терминала, пустой или
     слишком длинный пароль, незаданная переменная --password-env, вывод extract
     или hide --to на саму картинку, стандартный вывод или поток ошибок на файл
     команды, существующий файл --to без --force)
  3  файл не открывается, не читается или не записывается (картинка, текст, пароль,
     вывод), картинка - не обычный файл, ошибка ввода-вывода, или текст не в
     UTF-8 при --encoding utf-8, или в тексте символ вне Windows-1251
  4  картинка слишком маленькая
  5  в картинке нет скрытой записи
  6  пароль не совпал
  7  несовпадение длин исходного и полученного текста
  8  не подтверждены замещение 4 бит и больше или шифрование, которое испортит
     картинку
  9  пустой текст
  10 текст слишком большой
  11 картинка занята: ее сейчас записывает или читает другая команда или программа
  12 запечатанный текст или файл поврежден, более новой версии или не открывается
     здесь (не хватает памяти на вывод ключа)
  13 в картинке файл, а нужен текст (extract без --file-out), или наоборот
  14 в картинке файл без --seal, а задан пароль: пароль его не защищает, записать
     его мог кто угодно; ничего не выведено (взять его можно с --no-password)
  128+N прервано сигналом N (Ctrl+C - 130, kill - 143); временные файлы удалены
</source>
        <translation>Exit codes:
  0  done
  2  usage error (options, arguments, a password without a terminal, an empty or
     too long password, an --password-env variable not set, extract&apos;s output or
     hide --to onto the picture itself, standard output or error on one of the
     command&apos;s files, an existing --to file without --force)
  3  a file does not open, read or write (the picture, the text, the password,
     the output), the picture is not a regular file, an I/O error, or the text is
     not UTF-8 with --encoding utf-8, or a character of the text is not in
     Windows-1251
  4  the picture is too small
  5  the picture holds no hidden record
  6  the password did not match
  7  the lengths of the original and the recovered text do not match
  8  a replacement of 4 bits or more, or a hide that will spoil the picture, was
     not confirmed
  9  the text is empty
  10 the text is too large
  11 the picture is busy: another command or program is writing or reading it
  12 the sealed text or file is damaged, of a newer version, or does not open
     here (not enough memory to derive the key)
  13 the picture holds a file where a text is wanted (extract without
     --file-out), or the other way round
  14 the picture holds a file without --seal, and a password was given: the
     password does not protect it, anybody could have written it; nothing is
     written out (it can be taken with --no-password)
  128+N interrupted by signal N (Ctrl+C is 130, kill is 143); temporary files are
     removed
</translation>
    </message>
    <message>
        <source>нужна команда: %1 или %2</source>
        <translation>a command is needed: %1 or %2</translation>
    </message>
    <message>
        <source>неизвестная команда &quot;%1&quot;</source>
        <translation>unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>неизвестный ключ &quot;%1&quot;</source>
        <translation>unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>команда %1 не принимает ключ --%2</source>
        <translation>the command %1 does not take the option --%2</translation>
    </message>
    <message>
        <source>пароль в командной строке не принимается (его видят другие программы): используйте --password-file ФАЙЛ</source>
        <translation>a password on the command line is refused (other programs can see it): use --password-file FILE</translation>
    </message>
    <message>
        <source>пустое значение ключа --%1</source>
        <translation>empty value of the option --%1</translation>
    </message>
    <message>
        <source>ключ --%1 указан дважды</source>
        <translation>the option --%1 is given twice</translation>
    </message>
    <message>
        <source>--%1 и --%2 вместе не указываются</source>
        <translation>--%1 and --%2 cannot be given together</translation>
    </message>
    <message>
        <source>нужен один аргумент: %1</source>
        <translation>one argument is needed: %1</translation>
    </message>
    <message>
        <source>нужны два аргумента: %1 и %2</source>
        <translation>two arguments are needed: %1 and %2</translation>
    </message>
    <message>
        <source>с ключом --%1 %2</source>
        <translation>with the option --%1 %2</translation>
    </message>
    <message>
        <source>кодировка &quot;%1&quot; не поддерживается (windows-1251 или utf-8)</source>
        <translation>the encoding &quot;%1&quot; is not supported (windows-1251 or utf-8)</translation>
    </message>
    <message>
        <source>переменная окружения %1 для --password-env не задана</source>
        <translation>the environment variable %1 for --password-env is not set</translation>
    </message>
    <message>
        <source>картинка меняется на месте и не читается со стандартного ввода</source>
        <translation>the picture is changed in place and is not read from standard input</translation>
    </message>
    <message>
        <source>ключ --force указывается только вместе с --to</source>
        <translation>the option --force is given only together with --to</translation>
    </message>
    <message>
        <source>файл и пароль не читаются оба со стандартного ввода</source>
        <translation>the file and the password cannot both be read from standard input</translation>
    </message>
    <message>
        <source>текст и пароль не читаются оба со стандартного ввода</source>
        <translation>the text and the password cannot both be read from standard input</translation>
    </message>
    <message>
        <source>--seal запечатывает паролем, а --no-password - это встроенный ключ, который не секрет: укажите пароль</source>
        <translation>--seal seals with a password, and --no-password is the built-in key, which is no secret: give a password</translation>
    </message>
    <message>
        <source>файл без --seal не защищается паролем (он записывается под встроенным ключом): добавьте --seal или уберите ключ пароля</source>
        <translation>a file without --seal is not protected by a password (it is hidden under the built-in key): add --seal or drop the password option</translation>
    </message>
    <message>
        <source>стандартный вывод - это тот же файл, что стандартный ввод (%1)</source>
        <translation>standard output is the same file as standard input (%1)</translation>
    </message>
    <message>
        <source>: вывод записался бы в него; ничего не сделано</source>
        <translation>: the output would be written into it; nothing done</translation>
    </message>
    <message>
        <source>стандартный вывод - это сама картинка &quot;%1&quot;: вывод записался бы в нее; ничего не сделано</source>
        <translation>standard output is the picture itself &quot;%1&quot;: the output would be written into it; nothing done</translation>
    </message>
    <message>
        <source>стандартный вывод - это файл &quot;%1&quot;</source>
        <translation>standard output is the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>стандартный вывод - это файл %1 &quot;%2&quot;</source>
        <translation>standard output is the %1 file &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Подробнее: zorvel-cli --help</source>
        <translation>More: zorvel-cli --help</translation>
    </message>
    <message>
        <source>Введите пароль шифрования: </source>
        <translation>Enter the encryption password: </translation>
    </message>
    <message>
        <source>Введите пароль: </source>
        <translation>Enter the password: </translation>
    </message>
    <message>
        <source>Повторите ввод: </source>
        <translation>Repeat the password: </translation>
    </message>
    <message>
        <source>пароль не задан, а терминала, чтобы его спросить, нет: укажите --password-file ФАЙЛ или --no-password</source>
        <translation>no password is given, and there is no terminal to ask for it: give --password-file FILE or --no-password</translation>
    </message>
    <message>
        <source>пароль не введен</source>
        <translation>no password entered</translation>
    </message>
    <message>
        <source>в пароле есть символ, которого нет в Windows-1251</source>
        <translation>the password has a character that Windows-1251 does not have</translation>
    </message>
    <message>
        <source>переменная окружения %1 пуста, а пустой пароль - это встроенный ключ, который не защищает текст; если нужен он, укажите --no-password</source>
        <translation>the environment variable %1 is empty, and an empty password is the built-in key, which does not protect the text; if that is what you want, give --no-password</translation>
    </message>
    <message>
        <source>первая строка файла пароля &quot;%1&quot; пуста, а пустой пароль - это встроенный ключ, который не защищает текст; если нужен он, укажите --no-password</source>
        <translation>the first line of the password file &quot;%1&quot; is empty, and an empty password is the built-in key, which does not protect the text; if that is what you want, give --no-password</translation>
    </message>
    <message>
        <source>пароль не введен, а пустой пароль - это встроенный ключ, который не защищает текст; если нужен он, укажите --no-password</source>
        <translation>no password entered, and an empty password is the built-in key, which does not protect the text; if that is what you want, give --no-password</translation>
    </message>
    <message>
        <source>Не удается открыть файл пароля &quot;%1&quot;: %2</source>
        <translation>Cannot open the password file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка чтения файла пароля &quot;%1&quot;: %2</source>
        <translation>Error reading the password file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>стандартный ввод</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>Не удается открыть текст &quot;%1&quot;: %2</source>
        <translation>Cannot open the text &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка чтения текста &quot;%1&quot;: %2</source>
        <translation>Error reading the text &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Строка %1: байты, которые не составляют символ UTF-8; текст не принят.</source>
        <translation>Line %1: bytes that do not make up a UTF-8 character; the text is not accepted.</translation>
    </message>
    <message>
        <source>Строка %1: символ U+%2 не записывается в Windows-1251; текст не принят.</source>
        <translation>Line %1: the character U+%2 cannot be written in Windows-1251; the text is not accepted.</translation>
    </message>
    <message>
        <source>Не хватает памяти, чтобы прочитать текст &quot;%1&quot;.</source>
        <translation>Not enough memory to read the text &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Не удается открыть файл &quot;%1&quot;: %2</source>
        <translation>Cannot open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка чтения файла &quot;%1&quot;: %2</source>
        <translation>Error reading the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; сейчас записывают или читают; ничего не сделано. Повторите, когда та работа закончится.</source>
        <translation>&quot;%1&quot; is being written or read right now; nothing done. Try again when that work is over.</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода: %1</source>
        <translation>I/O error: %1</translation>
    </message>
    <message>
        <source>Запись не закончена: картинка теперь не содержит читаемой записи, прежний текст в ней потерян.</source>
        <translation>The hide did not finish: the picture now holds no readable record, and the old text in it is lost.</translation>
    </message>
    <message>
        <source>Не хватает памяти: команда прервана.</source>
        <translation>Not enough memory: the command was stopped.</translation>
    </message>
    <message>
        <source> (да/нет) </source>
        <translation> (yes/no) </translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>д</source>
        <translation>y</translation>
    </message>
    <message>
        <source> Замещение бит: %1 (--yes).</source>
        <translation> Bit replacement: %1 (--yes).</translation>
    </message>
    <message>
        <source>Нет терминала для ответа: замещение %1 бит подтверждается ключом --yes.</source>
        <translation>No terminal to answer: a replacement of %1 bits is confirmed by the option --yes.</translation>
    </message>
    <message>
        <source> Вид картинки: %1 (--yes).</source>
        <translation> Picture kind: %1 (--yes).</translation>
    </message>
    <message>
        <source>Нет терминала для ответа: запись в картинку такого вида (%1) подтверждается ключом --yes.</source>
        <translation>No terminal to answer: a hide into a picture of this kind (%1) is confirmed by the option --yes.</translation>
    </message>
    <message>
        <source>Шифрование</source>
        <translation>Encrypting</translation>
    </message>
    <message>
        <source>Дешифрование</source>
        <translation>Decrypting</translation>
    </message>
    <message>
        <source>файл --to &quot;%1&quot; - это сама картинка &quot;%2&quot;: картинка изменилась бы на месте</source>
        <translation>the --to file &quot;%1&quot; is the picture itself &quot;%2&quot;: the picture would change in place</translation>
    </message>
    <message>
        <source>файл --to &quot;%1&quot; уже есть; чтобы заменить его, укажите --force</source>
        <translation>the --to file &quot;%1&quot; already exists; to replace it, give --force</translation>
    </message>
    <message>
        <source>Файл --to &quot;%1&quot; - не обычный файл; он не заменяется.</source>
        <translation>The --to file &quot;%1&quot; is not a regular file; it is not replaced.</translation>
    </message>
    <message>
        <source>файл --to &quot;%1&quot; появился, пока шла запись; он не заменяется без --force</source>
        <translation>the --to file &quot;%1&quot; appeared while the hide ran; it is not replaced without --force</translation>
    </message>
    <message>
        <source>Не удается записать файл &quot;%1&quot;: %2.</source>
        <translation>Cannot write the file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не создан, картинка &quot;%2&quot; не изменена.</source>
        <translation>The file &quot;%1&quot; was not made, the picture &quot;%2&quot; is unchanged.</translation>
    </message>
    <message>
        <source>Картинка не изменена.</source>
        <translation>The picture is unchanged.</translation>
    </message>
    <message>
        <source>Не хватает памяти на вывод ключа (Argon2id, %1 МиБ): картинка не изменена.</source>
        <translation>Not enough memory to derive the key (Argon2id, %1 MiB): the picture is unchanged.</translation>
    </message>
    <message>
        <source>Текст нельзя запечатать: картинка не изменена.</source>
        <translation>The text cannot be sealed: the picture is unchanged.</translation>
    </message>
    <message>
        <source>Ничего не выведено. Если файл без защиты все же нужен, извлеките его с --no-password.</source>
        <translation>Nothing written out. If you still need the unprotected file, extract it with --no-password.</translation>
    </message>
    <message>
        <source>файл %1 &quot;%2&quot; - это сама картинка &quot;%3&quot;: текст записался бы на ее место</source>
        <translation>the %1 file &quot;%2&quot; is the picture itself &quot;%3&quot;: the text would be written in its place</translation>
    </message>
    <message>
        <source>В картинке текст, а не файл: прочитайте его без --file-out.</source>
        <translation>The picture holds a text, not a file: read it without --file-out.</translation>
    </message>
    <message>
        <source>В картинке файл (%1 байт), а не текст: извлеките его ключом --file-out ФАЙЛ.</source>
        <translation>The picture holds a file (%1 bytes), not a text: extract it with the option --file-out FILE.</translation>
    </message>
    <message>
        <source>В картинке запечатанный текст, а не файл: прочитайте его без --file-out.</source>
        <translation>The picture holds a sealed text, not a file: read it without --file-out.</translation>
    </message>
    <message>
        <source>Ошибка записи %1 &quot;%2&quot;: %3</source>
        <translation>Error writing the %1 &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>файла</source>
        <translation>file</translation>
    </message>
    <message>
        <source>текста</source>
        <translation>text</translation>
    </message>
    <message>
        <source>стандартный вывод</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>Ошибка записи в стандартный вывод: %1.</source>
        <translation>Error writing to standard output: %1.</translation>
    </message>
    <message>
        <source>Файл восстановлен.</source>
        <translation>The file is restored.</translation>
    </message>
    <message>
        <source>Печатные символы:	%1
</source>
        <translation>Printable characters:	%1
</translation>
    </message>
    <message>
        <source>Управляющие символы:	%1
</source>
        <translation>Control characters:	%1
</translation>
    </message>
    <message>
        <source>Всего символов:	%1
</source>
        <translation>Total characters:	%1
</translation>
    </message>
    <message>
        <source>Всего текстовых строк:	%1
</source>
        <translation>Total text lines:	%1
</translation>
    </message>
    <message>
        <source>Символов запечатанного текста:	%1
</source>
        <translation>Characters of the sealed text:	%1
</translation>
    </message>
    <message>
        <source>Файл:	%1
</source>
        <translation>File:	%1
</translation>
    </message>
    <message>
        <source>Размер файла, байт:	%1
</source>
        <translation>File size, bytes:	%1
</translation>
    </message>
    <message>
        <source>Вид картинки:	%1; %2
</source>
        <translation>Picture kind:	%1; %2
</translation>
    </message>
    <message>
        <source>Скрытая запись:	есть, замещение бит %1
</source>
        <translation>Hidden record:	yes, bit replacement %1
</translation>
    </message>
    <message>
        <source>Скрытая запись:	нет
</source>
        <translation>Hidden record:	none
</translation>
    </message>
    <message>
        <source>	Всего символов текста (пароль до %1 символов)
</source>
        <translation>	Total characters of text (password up to %1 characters)
</translation>
    </message>
    <message>
        <source>Содержимое записи:	%1
</source>
        <translation>Record contents:	%1
</translation>
    </message>
    <message>
        <source>запечатанный текст, %1 байт; открывается паролем</source>
        <translation>a sealed text, %1 bytes; opens with the password</translation>
    </message>
    <message>
        <source>запечатанный файл, %1 байт; открывается паролем (extract --file-out)</source>
        <translation>a sealed file, %1 bytes; opens with the password (extract --file-out)</translation>
    </message>
    <message>
        <source>файл без пароля, %1 байт (extract --file-out)</source>
        <translation>a file without a password, %1 bytes (extract --file-out)</translation>
    </message>
    <message>
        <source>
Вывод ключа:	Argon2id, %1%2</source>
        <translation>
Key derivation:	Argon2id, %1%2</translation>
    </message>
    <message>
        <source> - больше, чем эта программа тратит (не больше %1 проходов, %2 МиБ и вдвое больше своего запечатывания): не открывается</source>
        <translation> - more than this program spends (at most %1 passes, %2 MiB and twice its own sealing): does not open</translation>
    </message>
    <message>
        <source>запечатанная запись более новой версии</source>
        <translation>a sealed record of a newer version</translation>
    </message>
    <message>
        <source>запечатанная запись, поврежденная</source>
        <translation>a sealed record, damaged</translation>
    </message>
    <message>
        <source>      Записывает текст в младшие биты картинки; картинка меняется на месте, копия
      не делается. Берется наименьшее замещение бит, при котором текст помещается.
      При замещении 4-8 бит программа спрашивает подтверждение на терминале; без
      терминала записывает только с ключом --yes. Так же, и раньше вопроса о
      замещении, она спрашивает, когда запись испортит саму картинку: в BMP с
      палитрой, масками цветов или сжатием с 54-го байта идут не простые точки,
      а файл, который не картинка, запись портит целиком; в 16 битах на точку
      она меняет зеленый цвет, в 32 битах с нулевыми четвертыми байтами -
      прозрачность. Незаметна запись в BMP без сжатия, палитры и масок, 24 бита
      на точку или 32 с ненулевыми четвертыми байтами, и в PNG. Что запись
      сделает с картинкой, говорит info.
      PNG остается PNG: запись идет в младшие биты его точек (прозрачность не
      меняется), и PNG записывается заново целиком, без потерь, в новый файл в той
      же папке, который после записи на диск встает на место прежнего (с его
      правами; жесткие ссылки на прежний файл остаются при нем). Прерванная запись
      оставляет прежний PNG целиком. JPEG, WebP, GIF и TIFF на месте не меняются
      (код 2): --to НОВАЯ.bmp записывает текст в новый BMP из их точек (с учетом
      поворота EXIF, в цветах sRGB), так же и BMP, который запись испортила бы.
      --to НОВАЯ.png из PNG делает новый PNG; в JPEG и WebP (сжатие с потерями)
      запись не уцелела бы, такое имя --to не принимается (код 2).
      Запись сначала делает прежнюю скрытую запись нечитаемой и лишь в самом конце
      делает читаемой новую. Если запись прервана (Ctrl+C, kill, сбой питания,
      ошибка ввода-вывода), картинка читается как не содержащая записи (код 5):
      прежнего текста в ней уже нет, а новый появится, только когда следующая
      запись дойдет до конца.
      С --to НОВАЯ.bmp картинка не меняется: ее копия делается во временном файле
      в папке НОВАЯ.bmp, запись идет в копию (с теми же вопросами и блокировкой),
      и только когда она закончена и на диске, копия получает имя НОВАЯ.bmp. При
      любой ошибке (диск полон, предел размера файла, сигнал) временный файл
      удаляется и НОВАЯ.bmp не появляется (код 3). Существующий НОВАЯ.bmp
      заменяется только с --force (иначе код 2); сама картинка под любым именем
      или ссылкой не принимается (код 2); папка, устройство или канал не
      заменяются и с --force (код 3). Права - как у картинки, с учетом umask.
      Копия до конца записи не имеет имени в папке (где файловая система это
      позволяет), так что и kill -9 не оставляет ее там.
      С ключом --seal текст сначала запечатывается настоящим шифрованием
      (Argon2id, XChaCha20-Poly1305; около половины секунды и 256 МиБ памяти на
      вывод ключа) и записывается как текст из строк ASCII под встроенным ключом;
      нужен непустой пароль. Замещение бит и размер считаются по запечатанному
      тексту. С ключом --file вместо текста записываются любые байты файла ДАННЫЕ
      (zip, файл ключа): с --seal запечатанными паролем, без него только с
      контрольной суммой, без пароля и без защиты.
</source>
        <translation>      Writes the text into the low bits of the picture; the picture is changed in
      place, no copy is made. The smallest bit replacement that fits the text is
      taken. For a replacement of 4-8 bits the program asks for confirmation on the
      terminal; without a terminal it writes only with --yes. It asks in the same
      way, and before the question about the replacement, when the hide would spoil
      the picture itself: in a BMP with a palette, colour masks or compression the
      bytes from the 54th on are not plain pixels, and a file that is no picture
      is spoiled whole; at 16 bits per pixel the hide changes the green, at 32
      bits with zero fourth bytes the transparency. A hide is invisible in a BMP
      without compression, palette or masks, at 24 bits per pixel or 32 with
      non-zero fourth bytes, and in a PNG. info tells what a hide will do to a
      picture.
      A PNG stays a PNG: the record goes into the low bits of its pixels (the
      transparency is not changed), and the PNG is written again whole, losslessly,
      into a new file in the same folder, which takes the old one&apos;s place once it
      is on the disk (with its permissions; hard links to the old file keep the
      old file). An interrupted hide leaves the old PNG whole. JPEG, WebP, GIF and
      TIFF are not changed in place (code 2): --to NEW.bmp writes the text into a
      new BMP of their pixels (turned as EXIF says, in sRGB colours), and so it
      does for a BMP that the hide would spoil. --to NEW.png makes a new PNG of a
      PNG; in JPEG and WebP (lossy compression) the record would not survive, and
      --to refuses such a name (code 2).
      The hide first makes the old hidden record unreadable and makes the new one
      readable only at the very end. If the hide is interrupted (Ctrl+C, kill, a
      power failure, an I/O error), the picture reads as holding no record (code
      5): the old text is gone from it, and the new one appears only when a later
      hide runs to its end.
      With --to NEW.bmp the picture is not changed: a copy of it is made in a
      temporary file in the folder of NEW.bmp, the hide goes into the copy (with
      the same questions and locking), and only when it is finished and on disk
      does the copy get the name NEW.bmp. On any error (a full disk, the file size
      limit, a signal) the temporary file is removed and NEW.bmp does not appear
      (code 3). An existing NEW.bmp is replaced only with --force (otherwise code
      2); the picture itself, under any name or link, is refused (code 2); a
      folder, a device or a pipe is not replaced even with --force (code 3). The
      permissions are the picture&apos;s, less the umask. Until the hide is over the
      copy has no name in the folder (where the file system allows it), so not
      even kill -9 leaves it there.
      With --seal the text is first sealed with real encryption (Argon2id,
      XChaCha20-Poly1305; about half a second and 256 MiB of memory to derive the
      key) and written as a text of ASCII lines under the built-in key; a
      non-empty password is needed. The bit replacement and the size are reckoned
      for the sealed text. With --file any bytes of the file DATA are hidden
      instead of a text (a zip, a key file): with --seal sealed by the password,
      without it with a checksum only, no password and no protection.
</translation>
    </message>
    <message>
        <source>картинку %1 &quot;%2&quot; нельзя изменить на месте: запись не уцелеет в ее сжатых данных; новую картинку BMP с записью делает --to НОВАЯ.bmp, сама картинка при этом не меняется</source>
        <translation>the %1 picture &quot;%2&quot; cannot be changed in place: the record would not survive in its compressed data; --to NEW.bmp makes a new BMP picture holding the record, and the picture itself is not changed</translation>
    </message>
    <message>
        <source>Запись в новую картинку BMP (--to НОВАЯ.bmp) ничего не испортит: картинка останется как есть.</source>
        <translation>A hide into a new BMP picture (--to NEW.bmp) spoils nothing: the picture stays as it is.</translation>
    </message>
    <message>
        <source>файл --to &quot;%1&quot;: %2 сжимает с потерями, и запись в младших битах не уцелела бы; новая картинка пишется как BMP (--to НОВАЯ.bmp) или, из PNG, как PNG</source>
        <translation>the --to file &quot;%1&quot;: %2 compresses with losses, and the record in the low bits would not survive; a new picture is written as a BMP (--to NEW.bmp) or, from a PNG, as a PNG</translation>
    </message>
    <message>
        <source>файл --to &quot;%1&quot;: новая картинка PNG делается только из PNG; для этой картинки укажите --to НОВАЯ.bmp</source>
        <translation>the --to file &quot;%1&quot;: a new PNG picture is made only of a PNG; for this picture give --to NEW.bmp</translation>
    </message>
    <message>
        <source>файл --to &quot;%1&quot;: картинку %2 программа не пишет; новая картинка пишется как BMP (--to НОВАЯ.bmp) или, из PNG, как PNG</source>
        <translation>the --to file &quot;%1&quot;: the program does not write %2 pictures; a new picture is written as a BMP (--to NEW.bmp) or, from a PNG, as a PNG</translation>
    </message>
    <message>
        <source>Картинку &quot;%1&quot; не удается прочитать: %2.</source>
        <translation>The picture &quot;%1&quot; cannot be read: %2.</translation>
    </message>
    <message>
        <source>PNG, %1 x %2 точек</source>
        <translation>PNG, %1 x %2 pixels</translation>
    </message>
    <message>
        <source>запись идет в младшие биты точек, картинка остается PNG и записывается заново целиком</source>
        <translation>the record goes into the low bits of the pixels, the picture stays a PNG and is written again whole</translation>
    </message>
    <message>
        <source>%1, %2 x %3 точек</source>
        <translation>%1, %2 x %3 pixels</translation>
    </message>
    <message>
        <source>на месте запись невозможна; --to НОВАЯ.bmp запишет ее в новую картинку BMP (%1 байт), емкость ниже - ее</source>
        <translation>a hide in place is not possible; --to NEW.bmp writes it into a new BMP picture (%1 bytes), whose capacity is shown below</translation>
    </message>
    <message>
        <source>Копия BMP (--to):	%1 x %2 точек, %3 байт, без порчи; при замещении бит 1 - %4 символов
</source>
        <translation>BMP copy (--to):	%1 x %2 pixels, %3 bytes, spoils nothing; at a replacement of 1 bit, %4 characters
</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Зорвел</source>
        <translation>Zorvel</translation>
    </message>
</context>
<context>
    <name>Estimate</name>
    <message>
        <source> </source>
        <comment>between groups of three digits</comment>
        <translation>,</translation>
    </message>
</context>
<context>
    <name>EstimateWindow</name>
    <message>
        <source>Оценка текста</source>
        <translation>Text Estimate</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ну что, посмотрим, что у нас может получиться:</source>
        <translation>Well then, let us see what we can do:</translation>
    </message>
    <message>
        <source> Размер текста </source>
        <translation> Text size </translation>
    </message>
    <message>
        <source>Печатные символы:</source>
        <translation>Printable characters:</translation>
    </message>
    <message>
        <source>Печатные символы</source>
        <translation>Printable characters</translation>
    </message>
    <message>
        <source>Управляющие символы:</source>
        <translation>Control characters:</translation>
    </message>
    <message>
        <source>Управляющие символы</source>
        <translation>Control characters</translation>
    </message>
    <message>
        <source>Всего символов:</source>
        <translation>Total characters:</translation>
    </message>
    <message>
        <source>Всего символов</source>
        <translation>Total characters</translation>
    </message>
    <message>
        <source>Всего текстовых строк:</source>
        <translation>Total text lines:</translation>
    </message>
    <message>
        <source>Всего текстовых строк</source>
        <translation>Total text lines</translation>
    </message>
    <message>
        <source>Какую картинку взять для записи:</source>
        <translation>Which picture to take for the hide:</translation>
    </message>
    <message>
        <source>Какую картинку взять для записи</source>
        <translation>Which picture to take for the hide</translation>
    </message>
    <message>
        <source>Примечание:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Чем меньше бит замещается,</source>
        <translation>The fewer bits are replaced,</translation>
    </message>
    <message>
        <source>тем меньше портится внешний вид картинки.</source>
        <translation>the less the picture&apos;s look suffers.</translation>
    </message>
</context>
<context>
    <name>ExtractPasswordDialog</name>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Введите пароль:</source>
        <translation>Enter the password:</translation>
    </message>
    <message>
        <source>Забыли...</source>
        <translation>Forgot...</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FileName</name>
    <message>
        <source>это папка, а не обычный файл</source>
        <translation>it is a folder, not a regular file</translation>
    </message>
    <message>
        <source>это именованный канал, а не обычный файл</source>
        <translation>it is a named pipe, not a regular file</translation>
    </message>
    <message>
        <source>это устройство, а не обычный файл</source>
        <translation>it is a device, not a regular file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Зорвел: руководство</source>
        <translation>Zorvel: manual</translation>
    </message>
    <message>
        <source>Руководство</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>HidePasswordDialog</name>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Продолжить &gt;</source>
        <translation>Continue &gt;</translation>
    </message>
    <message>
        <source>Введите пароль шифрования</source>
        <translation>Enter the encryption password</translation>
    </message>
    <message>
        <source>(если он не нужен,</source>
        <translation>(if you do not need one,</translation>
    </message>
    <message>
        <source>просто нажмите &quot;продолжить&gt;&quot;):</source>
        <translation>just press &quot;Continue&gt;&quot;):</translation>
    </message>
    <message>
        <source>Повторите ввод:</source>
        <translation>Repeat the password:</translation>
    </message>
    <message>
        <source>Повтор пароля</source>
        <translation>Password again</translation>
    </message>
    <message>
        <source>&amp;Настоящее шифрование</source>
        <translation>&amp;Real encryption</translation>
    </message>
    <message>
        <source>Argon2id, XChaCha20-Poly1305; нужен пароль</source>
        <translation>Argon2id, XChaCha20-Poly1305; needs a password</translation>
    </message>
    <message>
        <source>Пароль, которым хоть раз шифровали без этой отметки, для настоящего шифрования не годится: по той картинке его можно узнать.</source>
        <translation>A password ever used for encryption without this mark is no good for real encryption: it can be found from that picture.</translation>
    </message>
    <message>
        <source>(Argon2id, XChaCha20-Poly1305)</source>
        <translation>(Argon2id, XChaCha20-Poly1305)</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>В &amp;копию BMP...</source>
        <translation>Into a BMP &amp;copy...</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>картинку нельзя отобразить в память для записи: %1</source>
        <translation>the picture cannot be mapped into memory for writing: %1</translation>
    </message>
    <message>
        <source>Картинка открыта только для чтения.</source>
        <translation>The picture is open for reading only.</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation>I/O error</translation>
    </message>
    <message>
        <source>Файл картинки стал короче, пока с ним шла работа: </source>
        <translation>The picture file became shorter while it was being worked on: </translation>
    </message>
    <message>
        <source>%1 байт вместо %2</source>
        <translation>%1 bytes instead of %2</translation>
    </message>
    <message>
        <source>нужен байт %1 из %2</source>
        <translation>byte %1 of %2 is needed</translation>
    </message>
    <message>
        <source>; его изменила другая программа.</source>
        <translation>; another program changed it.</translation>
    </message>
    <message>
        <source> Запись прервана, длина файла не изменена.</source>
        <translation> The hide was stopped; the file&apos;s length is unchanged.</translation>
    </message>
    <message>
        <source>Запись не помещается в картинке.</source>
        <translation>The record does not fit in the picture.</translation>
    </message>
</context>
<context>
    <name>PictureText</name>
    <message numerus="yes">
        <source>%1 бита на точку</source>
        <translation>
            <numerusform>%1 bit per pixel</numerusform>
            <numerusform>%1 bits per pixel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 бит на точку</source>
        <translation>
            <numerusform>%1 bit per pixel</numerusform>
            <numerusform>%1 bits per pixel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 байта</source>
        <translation>
            <numerusform>%1 byte</numerusform>
            <numerusform>%1 bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 байт</source>
        <translation>
            <numerusform>%1 byte</numerusform>
            <numerusform>%1 bytes</numerusform>
        </translation>
    </message>
    <message>
        <source> и </source>
        <translation> and </translation>
    </message>
    <message>
        <source>файл короче заголовков BMP</source>
        <translation>a file shorter than the BMP headers</translation>
    </message>
    <message>
        <source>заголовок %1</source>
        <translation>a %1 header</translation>
    </message>
    <message>
        <source>размеры %1 на %2</source>
        <translation>dimensions %1 by %2</translation>
    </message>
    <message>
        <source>неизвестный вид сжатия %1</source>
        <translation>unknown compression %1</translation>
    </message>
    <message>
        <source>точки начинаются внутри заголовков</source>
        <translation>the pixels start inside the headers</translation>
    </message>
    <message>
        <source>точки начинаются за концом файла</source>
        <translation>the pixels start past the end of the file</translation>
    </message>
    <message>
        <source>палитра из %1 цветов, а %2</source>
        <translation>a palette of %1 colours, yet %2</translation>
    </message>
    <message>
        <source>палитра заходит на точки</source>
        <translation>the palette runs into the pixels</translation>
    </message>
    <message>
        <source>файл короче, чем нужно для его точек</source>
        <translation>the file is shorter than its pixels need</translation>
    </message>
    <message>
        <source>файл %1</source>
        <translation>a %1 file</translation>
    </message>
    <message>
        <source>заголовок </source>
        <translation>header </translation>
    </message>
    <message>
        <source>обычный BMP, %1, точки со смещения %2</source>
        <translation>a plain BMP, %1, pixels from offset %2</translation>
    </message>
    <message>
        <source>обычный BMP, %1</source>
        <translation>a plain BMP, %1</translation>
    </message>
    <message>
        <source>BMP с заголовком %1, %2</source>
        <translation>a BMP with a %1 header, %2</translation>
    </message>
    <message>
        <source>BMP с масками цветов, %1, %2</source>
        <translation>a BMP with colour masks, %1, %2</translation>
    </message>
    <message>
        <source>BMP с картинкой %1 внутри, %2</source>
        <translation>a BMP with a %1 picture inside, %2</translation>
    </message>
    <message>
        <source>сжатый BMP (%1), %2, %3</source>
        <translation>a compressed BMP (%1), %2, %3</translation>
    </message>
    <message>
        <source>BMP с палитрой, %1, %2</source>
        <translation>a BMP with a palette, %1, %2</translation>
    </message>
    <message>
        <source>BMP с противоречивыми заголовками: %1</source>
        <translation>a BMP with contradictory headers: %1</translation>
    </message>
    <message>
        <source>не BMP</source>
        <translation>not a BMP</translation>
    </message>
    <message>
        <source>не BMP: %1</source>
        <translation>not a BMP: %1</translation>
    </message>
    <message>
        <source>заголовок необычного размера (%1)</source>
        <translation>a header of an unusual size (%1)</translation>
    </message>
    <message>
        <source>, файл обрезан (в нем %1 из %2 строк точек)</source>
        <translation>, the file is cut short (it holds %1 of %2 rows of pixels)</translation>
    </message>
    <message>
        <source>файл</source>
        <translation>the file</translation>
    </message>
    <message>
        <source>поля заголовка</source>
        <translation>the header&apos;s fields</translation>
    </message>
    <message>
        <source>маски цветов, а с ними цвета всех точек</source>
        <translation>the colour masks, and with them the colours of all pixels</translation>
    </message>
    <message>
        <source>сжатые данные</source>
        <translation>the compressed data</translation>
    </message>
    <message>
        <source>номера цветов точек</source>
        <translation>the pixels&apos; colour numbers</translation>
    </message>
    <message>
        <source>цветовое пространство</source>
        <translation>the colour space</translation>
    </message>
    <message>
        <source>зеленый цвет точек (средний его бит)</source>
        <translation>the pixels&apos; green (its middle bit)</translation>
    </message>
    <message>
        <source>прозрачность точек (четвертые байты, сейчас нулевые)</source>
        <translation>the pixels&apos; transparency (the fourth bytes, zero now)</translation>
    </message>
    <message>
        <source>младшие биты точек</source>
        <translation>the pixels&apos; low bits</translation>
    </message>
    <message>
        <source>неиспользуемые поля заголовка</source>
        <translation>unused header fields</translation>
    </message>
    <message>
        <source>младшие биты цветов палитры</source>
        <translation>the low bits of the palette&apos;s colours</translation>
    </message>
    <message>
        <source>шифрование незаметно: меняет только %1</source>
        <translation>encryption is invisible: it changes only %1</translation>
    </message>
    <message>
        <source>шифрование испортит %1</source>
        <translation>encryption will spoil %1</translation>
    </message>
    <message>
        <source> (текст, в котором всего до %1 символов, при пароле до %2 символов до них не дойдет)</source>
        <translation> (a text of at most %1 characters, with a password of up to %2 characters, does not reach them)</translation>
    </message>
    <message>
        <source>; без вреда меняет %1</source>
        <translation>; harmlessly it changes %1</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Ход работы</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Выполнено</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>ResultText</name>
    <message>
        <source>длиннее %1 символов</source>
        <translation>longer than %1 characters</translation>
    </message>
    <message>
        <source>Запечатанная запись более новой версии, чем эта программа: обновите программу, чтобы ее открыть.</source>
        <translation>The sealed record is of a newer version than this program: update the program to open it.</translation>
    </message>
    <message>
        <source>Не хватает памяти на вывод ключа запечатанной записи: она не открыта.</source>
        <translation>Not enough memory to derive the sealed record&apos;s key: it was not opened.</translation>
    </message>
    <message>
        <source>Запечатанная запись повреждена (изменен бит или потеряна строка): ничего не выведено.</source>
        <translation>The sealed record is damaged (a bit changed or a line lost): nothing is written out.</translation>
    </message>
    <message>
        <source>Пароль не может быть %1.</source>
        <translation>The password cannot be %1.</translation>
    </message>
    <message>
        <source>пароль %1: картинка хранит длину пароля в одном байте</source>
        <translation>a password %1: the picture keeps the password&apos;s length in one byte</translation>
    </message>
    <message>
        <source>На диске не хватает места для записи в картинку: картинка не изменена.</source>
        <translation>Not enough room on the disk to write into the picture: the picture is unchanged.</translation>
    </message>
    <message>
        <source>Картинка не изменена.</source>
        <translation>The picture is unchanged.</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>в папке &quot;%1&quot; нельзя создать временный файл (%2), а переписывать файл на месте программа не станет: прерванная запись смешала бы прежний текст с новым. Файл не изменен</source>
        <translation>a temporary file cannot be made in the folder &quot;%1&quot; (%2), and the program will not rewrite the file in place: an interrupted write would mix the old text with the new. The file is unchanged</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>Не удается создать файл &quot;%1&quot;: %2</source>
        <translation>Cannot create the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Текст слишком большой: больше %1 символов.</source>
        <translation>The text is too large: more than %1 characters.</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не открыт. </source>
        <translation>The file &quot;%1&quot; is not open. </translation>
    </message>
    <message>
        <source>Не удается открыть файл &quot;%1&quot;: %2</source>
        <translation>Cannot open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка чтения файла &quot;%1&quot;: %2</source>
        <translation>Error reading the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка записи файла &quot;%1&quot;: %2</source>
        <translation>Error writing the file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TextSnapshot</name>
    <message>
        <source>В строке %1 (позиция %2) есть символ %3, которого нет в кодировке Windows-1251: такую строку нельзя ни сохранить, ни спрятать без потерь.</source>
        <translation>Line %1 (position %2) has the character %3, which the Windows-1251 encoding does not have: such a line can be neither saved nor hidden without loss.</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>Один бит</source>
        <translation>One bit</translation>
    </message>
    <message>
        <source>Два бита</source>
        <translation>Two bits</translation>
    </message>
    <message>
        <source>Три бита</source>
        <translation>Three bits</translation>
    </message>
    <message>
        <source>Четыре бита</source>
        <translation>Four bits</translation>
    </message>
    <message>
        <source>Пять бит</source>
        <translation>Five bits</translation>
    </message>
    <message>
        <source>Шесть бит</source>
        <translation>Six bits</translation>
    </message>
    <message>
        <source>Семь бит</source>
        <translation>Seven bits</translation>
    </message>
    <message>
        <source>Восемь бит</source>
        <translation>Eight bits</translation>
    </message>
    <message>
        <source>Замещение, бит</source>
        <translation>Bits replaced</translation>
    </message>
    <message>
        <source>Размер картинки, байт</source>
        <translation>Picture size, bytes</translation>
    </message>
    <message>
        <source>Шифрование может повлиять на качество картинки.</source>
        <translation>The encryption may affect the quality of the picture.</translation>
    </message>
    <message>
        <source>В результате шифрования картинка может быть полностью испорченной.</source>
        <translation>The encryption may spoil the picture completely.</translation>
    </message>
    <message>
        <source>Все равно продолжать?</source>
        <translation>Go on anyway?</translation>
    </message>
    <message>
        <source>Цвета точек этой картинки читаются по маскам в ее заголовке, а шифрование изменит эти маски: цвета всех точек исказятся, а некоторые программы не откроют картинку.</source>
        <translation>The colours of this picture&apos;s pixels are read through the masks in its header, and the encryption will change those masks: the colours of all pixels will be distorted, and some programs will not open the picture.</translation>
    </message>
    <message>
        <source>Картинка сжата (%1), и шифрование изменит ее сжатые данные: большая часть точек исказится, а картинка может перестать открываться.</source>
        <translation>The picture is compressed (%1), and the encryption will change its compressed data: most of the pixels will be distorted, and the picture may stop opening.</translation>
    </message>
    <message>
        <source>Внутри картинки - сжатые данные %1, и шифрование их изменит: картинка, скорее всего, перестанет открываться.</source>
        <translation>Inside the picture is compressed %1 data, and the encryption will change it: the picture will most likely stop opening.</translation>
    </message>
    <message>
        <source>Точки этой картинки - номера цветов палитры (%1), и шифрование изменит эти номера: точки станут совсем других цветов.</source>
        <translation>The pixels of this picture are numbers of palette colours (%1), and the encryption will change those numbers: the pixels will turn quite different colours.</translation>
    </message>
    <message>
        <source>В заголовке картинки задано ее цветовое пространство, а шифрование его сотрет: программы, которые его учитывают, покажут цвета иначе.</source>
        <translation>The picture&apos;s header sets its colour space, and the encryption will erase it: programs that heed it will show the colours differently.</translation>
    </message>
    <message>
        <source>В точке этой картинки 16 бит (5-5-5), и младший бит второго ее байта - средний бит зеленого цвета: шифрование изменит зеленый цвет точек на величину до 66 уровней из 255, и это будет видно.</source>
        <translation>A pixel of this picture has 16 bits (5-5-5), and the low bit of its second byte is the middle bit of the green: the encryption will change the pixels&apos; green by up to 66 levels of 255, and that will show.</translation>
    </message>
    <message>
        <source>В точке этой картинки 32 бита, и четвертые байты всех точек нулевые: шифрование сделает часть из них ненулевыми, и программы, которые читают ненулевой четвертый байт как прозрачность (с заголовком в 40 байт так делает ImageMagick), покажут картинку почти прозрачной.</source>
        <translation>A pixel of this picture has 32 bits, and the fourth bytes of all pixels are zero: the encryption will make some of them non-zero, and programs that read a non-zero fourth byte as transparency (ImageMagick does so with a 40-byte header) will show the picture almost transparent.</translation>
    </message>
    <message>
        <source>У картинки %1, и шифрование изменит его поля: некоторые программы могут не открыть картинку.</source>
        <translation>The picture has %1, and the encryption will change its fields: some programs may not open the picture.</translation>
    </message>
    <message>
        <source>Это не картинка BMP%1: шифрование испортит файл, и он, скорее всего, перестанет открываться.</source>
        <translation>This is not a BMP picture%1: the encryption will spoil the file, and it will most likely stop opening.</translation>
    </message>
    <message>
        <source>Заголовки картинки противоречат файлу (%1), так что это не обычная картинка BMP: после шифрования она может перестать открываться.</source>
        <translation>The picture&apos;s headers contradict the file (%1), so this is no ordinary BMP picture: after the encryption it may stop opening.</translation>
    </message>
    <message>
        <source>А что, собственно, ты собираешься записывать?</source>
        <translation>And what exactly are you going to write?</translation>
    </message>
    <message>
        <source>Ошибка открытия картинки.</source>
        <translation>Error opening the picture.</translation>
    </message>
    <message>
        <source>Картинка слишком маленькая.</source>
        <translation>The picture is too small.</translation>
    </message>
    <message>
        <source>Картинка занята другой программой.</source>
        <translation>The picture is busy with another program.</translation>
    </message>
    <message>
        <source>Неверный формат открываемого файла.</source>
        <translation>The file being opened has the wrong format.</translation>
    </message>
    <message>
        <source>Не произошло совпадение паролей. Попробуйте ввести пароль еще раз.</source>
        <translation>The passwords did not match. Try entering the password again.</translation>
    </message>
    <message>
        <source>Для настоящего шифрования нужен пароль: пустой пароль - это встроенный ключ, который ничего не скрывает.</source>
        <translation>Real encryption needs a password: an empty password is the built-in key, which hides nothing.</translation>
    </message>
    <message>
        <source>Запечатанный текст в картинке поврежден (изменен бит или потеряна строка): он не показан.</source>
        <translation>The sealed text in the picture is damaged (a bit changed or a line lost): it is not shown.</translation>
    </message>
    <message>
        <source>Запечатанный текст в картинке записан более новой версией программы: эта его не открывает.</source>
        <translation>The sealed text in the picture was written by a newer version of the program: this one does not open it.</translation>
    </message>
    <message>
        <source>Не хватает памяти на вывод ключа настоящего шифрования.</source>
        <translation>Not enough memory to derive the key of the real encryption.</translation>
    </message>
    <message numerus="yes">
        <source>%1 проходов</source>
        <translation>
            <numerusform>%1 pass</numerusform>
            <numerusform>%1 passes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 проход</source>
        <translation>
            <numerusform>%1 pass</numerusform>
            <numerusform>%1 passes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 прохода</source>
        <translation>
            <numerusform>%1 pass</numerusform>
            <numerusform>%1 passes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 МиБ</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 КиБ</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 по %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Запечатанная запись требует на вывод ключа (Argon2id) %1 памяти, а эта программа тратит на него не больше %2 проходов, %3 МиБ памяти и вдвое больше, чем на свое запечатывание (%4): запись не открыта. Так много требует более новая версия программы или чужая картинка, которая хочет занять память и время.</source>
        <translation>The sealed record asks for %1 of memory to derive its key (Argon2id), and this program spends on that at most %2 passes, %3 MiB of memory and twice what its own sealing takes (%4): the record was not opened. Only a newer version of the program asks for that much, or a stranger&apos;s picture that wants to take up memory and time.</translation>
    </message>
    <message numerus="yes">
        <source>В картинке скрыт файл (%1 байт), а не текст: показаны строки, которые его хранят. Извлечь файл можно командой
zorvel-cli extract КАРТИНКА --file-out ФАЙЛ</source>
        <translation>
            <numerusform>The picture hides a file (%1 byte), not a text: the lines that hold it are shown. You can extract the file with the command
zorvel-cli extract PICTURE --file-out FILE</numerusform>
            <numerusform>The picture hides a file (%1 bytes), not a text: the lines that hold it are shown. You can extract the file with the command
zorvel-cli extract PICTURE --file-out FILE</numerusform>
        </translation>
    </message>
    <message>
        <source>Файл в картинке не запечатан: пароль его не защищает, и записать его мог кто угодно.</source>
        <translation>The file in the picture is not sealed: the password does not protect it, and anybody could have written it.</translation>
    </message>
    <message>
        <source>Показать строки, которые его хранят?</source>
        <translation>Show the lines that hold it?</translation>
    </message>
    <message>
        <source>Текст запечатан настоящим шифрованием (Argon2id, XChaCha20-Poly1305).</source>
        <translation>The text is sealed with real encryption (Argon2id, XChaCha20-Poly1305).</translation>
    </message>
    <message>
        <source>Текст - это строки записи с файлом или запечатанным текстом: они записаны как есть, под встроенным ключом, а не под этим паролем.</source>
        <translation>The text is the lines of a record with a file or a sealed text: they are written as they are, under the built-in key, not under this password.</translation>
    </message>
    <message>
        <source>Дешифрование завершено. Текст был запечатан: пароль верен, текст не изменен (подлинность проверена).</source>
        <translation>Decryption complete. The text was sealed: the password is right, the text is unchanged (its authenticity is verified).</translation>
    </message>
    <message>
        <source>Файл запечатан: пароль верен, файл не изменен (подлинность проверена).</source>
        <translation>The file is sealed: the password is right, the file is unchanged (its authenticity is verified).</translation>
    </message>
    <message>
        <source>Ошибка ввода. Повторите.</source>
        <translation>Input error. Try again.</translation>
    </message>
    <message>
        <source>Шифрование успешно завершено. Замещение бит: %1</source>
        <translation>Encryption completed successfully. Bits replaced: %1</translation>
    </message>
    <message>
        <source>Дешифрование завершено.</source>
        <translation>Decryption complete.</translation>
    </message>
    <message>
        <source>Произошло несовпадение длин исходного и полученного текста.</source>
        <translation>The lengths of the original and the recovered text do not match.</translation>
    </message>
</context>
<context>
    <name>Win1251</name>
    <message>
        <source>Текст содержит символ %1, которого нет в кодировке Windows-1251.</source>
        <translation>The text has the character %1, which the Windows-1251 encoding does not have.</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>Здравствуйте!</source>
        <translation>Hello!</translation>
    </message>
    <message>
        <source>   В Ваших руках мощнейшая программа для тайной переписки и передачи</source>
        <translation>   You hold a most powerful program for secret correspondence</translation>
    </message>
    <message>
        <source>секретных данных. Кому придет в голову искать текстовую информацию</source>
        <translation>and the passing of confidential data. Who would think of looking</translation>
    </message>
    <message>
        <source>в файле точечного рисунка. Да даже если и придет, могу Вас заверить,</source>
        <translation>for text in a bitmap picture file? And even if someone did, I can</translation>
    </message>
    <message>
        <source>что они врят ли там что-то найдут. Мало того, что запись ведется побитово</source>
        <translation>assure you they will hardly find anything there. Not only is the</translation>
    </message>
    <message>
        <source>в компоненты цвета картинки, ведь она еще и шифруется шифром, ключом</source>
        <translation>text written bit by bit into the colour components of the picture,</translation>
    </message>
    <message>
        <source>к которому служит введенный Вами пароль. Если текст небольшой,</source>
        <translation>it is also encrypted with a cipher whose key is your password.</translation>
    </message>
    <message>
        <source>то внешний вид картинки вообще никак не изменится.</source>
        <translation>If the text is small, the picture will not look any different.</translation>
    </message>
    <message>
        <source>   Начните работу с нажатия кнопки [Создать] или [Открыть], что бы</source>
        <translation>   Start by pressing the [New] or [Open] button to get</translation>
    </message>
    <message>
        <source>получить текст для шифрования.</source>
        <translation>a text to encrypt.</translation>
    </message>
    <message>
        <source>Удачной работы! Ваш Зорвел.</source>
        <translation>Good luck! Yours, Zorvel.</translation>
    </message>
    <message>
        <source>&amp;Создать</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Открыть</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>Со&amp;хранить</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Сохранить &amp;как...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>Открыть ш&amp;ифр</source>
        <translation>Open &amp;Cipher</translation>
    </message>
    <message>
        <source>&amp;Шифровать</source>
        <translation>&amp;Encrypt</translation>
    </message>
    <message>
        <source>Шифровать к&amp;ак...</source>
        <translation>Encr&amp;ypt As...</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Шрифт...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>&amp;Оценка...</source>
        <translation>&amp;Estimate...</translation>
    </message>
    <message>
        <source>&amp;Руководство</source>
        <translation>&amp;Manual</translation>
    </message>
    <message>
        <source>&amp;О программе...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Открыть шифр</source>
        <translation>Open Cipher</translation>
    </message>
    <message>
        <source>Шифровать</source>
        <translation>Encrypt</translation>
    </message>
    <message>
        <source>Оценка</source>
        <translation>Estimate</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>С&amp;ервис</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Спрячь свой текст в картинку !</source>
        <translation>Hide your text in a picture!</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Зорвел: безымянный</source>
        <translation>Zorvel: untitled</translation>
    </message>
    <message>
        <source>Зорвел: </source>
        <translation>Zorvel: </translation>
    </message>
    <message>
        <source>В текст были внесены изменения. Сохранить его?</source>
        <translation>The text has been changed. Save it?</translation>
    </message>
    <message>
        <source>Выбранный файл не найден.</source>
        <translation>The chosen file was not found.</translation>
    </message>
    <message>
        <source>Выбранный файл &quot;%1&quot; нельзя открыть: %2.</source>
        <translation>The chosen file &quot;%1&quot; cannot be opened: %2.</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; уже существует. Заменить его?</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>Этот текст был открыт запечатанным, а теперь будет записан без настоящего шифрования: по картинке тогда можно узнать и текст, и пароль. Записать его незапечатанным?</source>
        <translation>This text was opened sealed, and now it will be written without real encryption: the picture will then give away both the text and the password. Write it unsealed?</translation>
    </message>
    <message>
        <source>Записать в &quot;%1&quot;?</source>
        <translation>Write into &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>В имени шрифта &quot;%1&quot; есть символ, которого нет в кодировке Windows-1251: его нельзя сохранить. Выберите другой шрифт.</source>
        <translation>The font name &quot;%1&quot; has a character that the Windows-1251 encoding does not have: it cannot be saved. Choose another font.</translation>
    </message>
    <message>
        <source>Следует дождаться завершения записи.</source>
        <translation>Wait until the writing is finished.</translation>
    </message>
    <message>
        <source>Дата: </source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>Время: </source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>Число символов для записи (%1) не совпадает с текстом (%2 символов): картинка не изменена.</source>
        <translation>The number of characters to write (%1) does not match the text (%2 characters): the picture is unchanged.</translation>
    </message>
    <message>
        <source>Текст нельзя запечатать: картинка не изменена.</source>
        <translation>The text cannot be sealed: the picture is unchanged.</translation>
    </message>
    <message>
        <source>%1 текст содержит символ %2, которого нет в кодировке Windows-1251 (строка %3). Текст не вставлен.</source>
        <translation>The %1 text has the character %2, which the Windows-1251 encoding does not have (line %3). The text was not inserted.</translation>
    </message>
    <message>
        <source>Вставляемый</source>
        <translation>pasted</translation>
    </message>
    <message>
        <source>Перетаскиваемый</source>
        <translation>dropped</translation>
    </message>
    <message>
        <source>Открытие текста</source>
        <translation>Open Text</translation>
    </message>
    <message>
        <source>Сохранение текста</source>
        <translation>Save Text</translation>
    </message>
    <message>
        <source>Открытие шифра из файла рисунка</source>
        <translation>Open Cipher from a Picture File</translation>
    </message>
    <message>
        <source>Шифрование в файл рисунка</source>
        <translation>Encrypt into a Picture File</translation>
    </message>
    <message>
        <source>Файлы точечных рисунков (*.bmp)</source>
        <translation>Bitmap files (*.bmp)</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Имя &quot;%1&quot; подходит к нескольким файлам, чьи имена записаны не в UTF-8: %2. Какой из них выбран, не узнать; переименуйте их.</source>
        <translation>The name &quot;%1&quot; fits several files whose names are not written in UTF-8: %2. There is no telling which of them was chosen; rename them.</translation>
    </message>
    <message>
        <source>Цвет текста окна</source>
        <translation>Window text colour</translation>
    </message>
    <message>
        <source>Черный</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Бордовый</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>Зеленый</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Оливковый</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Темно-синий</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>Фиолетовый</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Морской волны</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Серый</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Серебристый</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Красный</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Салатовый</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Желтый</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Синий</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Фуксия</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Голубой</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>Белый</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Другой...</source>
        <translation>Other...</translation>
    </message>
    <message>
        <source>Цвет:</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>Текущий</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Качество картинки вообще не изменится.</source>
        <translation>The quality of the picture will not change at all.</translation>
    </message>
    <message>
        <source>Возможно незначительное изменение картинки, в большинстве случаев не ощущаемое глазом.</source>
        <translation>The picture may change slightly, in most cases not noticeably to the eye.</translation>
    </message>
    <message>
        <source>Могут появиться некоторые блики, не портящие картинку в целом.</source>
        <translation>Some glints may appear, not spoiling the picture as a whole.</translation>
    </message>
    <message>
        <source>Появятся пятна и цветовые полосы; искажение будет ощущаться глазом.</source>
        <translation>Spots and colour bands will appear; the distortion will be noticeable to the eye.</translation>
    </message>
    <message>
        <source>Качество картинки снизится, упадет гамма цветов.</source>
        <translation>The quality of the picture will drop, and its range of colours will shrink.</translation>
    </message>
    <message>
        <source>Картинка станет очень плохого качества; многочисленные пятна испортят ее внешний вид.</source>
        <translation>The picture will be of very poor quality; many spots will spoil its look.</translation>
    </message>
    <message>
        <source>Ужасное качество картинки, станет вообще трудно разобрать, что на ней изображено.</source>
        <translation>Awful picture quality: it will be hard to make out what it shows at all.</translation>
    </message>
    <message>
        <source>Вся информация о картинке будет потеряна; на экране получится беспорядочный набор цветов.</source>
        <translation>All information about the picture will be lost; the screen will show a random jumble of colours.</translation>
    </message>
    <message>
        <source>Запись недоступна</source>
        <translation>Hiding not possible</translation>
    </message>
    <message>
        <source>Щелчок по строке в таблице - получить дополнительную информацию.</source>
        <translation>Click a row of the table for more information.</translation>
    </message>
    <message>
        <source>Забыли пароль?!
<byte value="xd"/>Ну тогда я Вам уже ни чем помочь не могу.
<byte value="xd"/>Надо было запоминать.</source>
        <translation>Forgot your password?!
<byte value="xd"/>Well then, I cannot help you any more.
<byte value="xd"/>You should have remembered it.</translation>
    </message>
    <message>
        <source>Руководство не найдено: %1

Оно ставится вместе с программой; краткая справка есть и в &quot;man zorvel&quot;.</source>
        <translation>The manual was not found: %1

It is installed with the program; a short help is also in &quot;man zorvel&quot;.</translation>
    </message>
    <message>
        <source>Использование:
  zorvel [--desktop] [ФАЙЛ]
  zorvel [--desktop] -- ФАЙЛ
  zorvel --help | --version

Зорвел прячет текст, зашифрованный паролем, в младших битах картинки .bmp и читает
его обратно.

ФАЙЛ открывается сразу: картинка (файл BMP или любой *.bmp) - как &quot;Открыть шифр&quot;,
с вопросом о пароле, любой другой файл - как текст (&quot;Открыть&quot;).

Ключи:
  --desktop    запуск из меню рабочего стола: настройки (private.ini) хранятся
               в $XDG_CONFIG_HOME/zorvel, иначе в ~/.config/zorvel
  -h, --help   вывести эту справку и завершиться
  --version    вывести версию и завершиться
  --           дальше только имена файлов
Принимаются и стандартные ключи Qt, например -platform ИМЯ.

Руководство: меню &quot;Справка&quot; (F1) и man zorvel; для сценариев - zorvel-cli --help.
</source>
        <translation>Usage:
  zorvel [--desktop] [FILE]
  zorvel [--desktop] -- FILE
  zorvel --help | --version

Zorvel hides a password-encrypted text in the low bits of a .bmp picture and reads
it back.

FILE is opened at once: a picture (a BMP file or any *.bmp) as by &quot;Open Cipher&quot;,
with the password question, any other file as a text (&quot;Open&quot;).

Options:
  --desktop    started from the desktop menu: the settings (private.ini) are kept
               in $XDG_CONFIG_HOME/zorvel, else in ~/.config/zorvel
  -h, --help   print this help and exit
  --version    print the version and exit
  --           only file names follow
The standard Qt options are accepted too, for example -platform NAME.

Manual: the &quot;Help&quot; menu (F1) and man zorvel; for scripts, zorvel-cli --help.
</translation>
    </message>
    <message>
        <source>zorvel: ошибка записи в стандартный вывод: %1
</source>
        <translation>zorvel: error writing to standard output: %1
</translation>
    </message>
    <message>
        <source>zorvel: неизвестный ключ %1
</source>
        <translation>zorvel: unknown option %1
</translation>
    </message>
    <message>
        <source>zorvel: папка настроек %1 недоступна (%2); настройки остаются в текущей папке
</source>
        <translation>zorvel: the settings folder %1 is not available (%2); the settings stay in the current folder
</translation>
    </message>
    <message>
        <source>Картинки PNG (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>Все картинки (BMP, PNG, JPEG, GIF, TIFF, WebP...)</source>
        <translation>All pictures (BMP, PNG, JPEG, GIF, TIFF, WebP...)</translation>
    </message>
    <message>
        <source>Все равно продолжать? &quot;В копию BMP...&quot; запишет текст в новую картинку BMP из ее точек, а эта картинка останется как есть.</source>
        <translation>Go on anyway? &quot;Into a BMP copy...&quot; writes the text into a new BMP picture of its pixels, and this picture stays as it is.</translation>
    </message>
    <message>
        <source>Картинку %1 &quot;%2&quot; нельзя изменить на месте: запись не уцелеет в ее сжатых данных.
<byte value="xd"/>Записать текст в новую картинку BMP из ее точек? Сама картинка не изменится.</source>
        <translation>The %1 picture &quot;%2&quot; cannot be changed in place: the record would not survive in its compressed data.
<byte value="xd"/>Write the text into a new BMP picture of its pixels? The picture itself will not change.</translation>
    </message>
    <message>
        <source>Копия должна быть новым файлом, а &quot;%1&quot; - сама картинка. Выберите другое имя.</source>
        <translation>The copy must be a new file, and &quot;%1&quot; is the picture itself. Choose another name.</translation>
    </message>
    <message>
        <source>Картинку &quot;%1&quot; не удается прочитать: %2.</source>
        <translation>The picture &quot;%1&quot; cannot be read: %2.</translation>
    </message>
    <message>
        <source>Не удается записать копию &quot;%1&quot;: %2. Картинка не изменена.</source>
        <translation>The copy &quot;%1&quot; cannot be written: %2. The picture is unchanged.</translation>
    </message>
</context>
</TS>
