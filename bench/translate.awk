# The conversion written as a plain awk program, the way a user might write
# it instead of running cmd2scr: the header file is copied, then every line
# of the command file is split into its words and turned into script lines,
# up to the first end command, and "return" closes the body.
#
#   LC_ALL=C awk -f translate.awk HEADER COMMANDS > SCRIPT
#
# It covers the common forms: CR LF lines, comments and ";"/"'" ignores,
# runs of blanks, commas and slashes, word lists, the hyphen text, lines
# longer than one 127-character piece, and every command of the translator.
# It does not know the end-of-text byte 0x1A, a lone CR before the line
# end, or zero bytes.

BEGIN { ORS = "\r\n" }

FILENAME == ARGV[1] {  # the header file, copied line by line
  sub(/\r$/, "")
  print
  next
}

{
  sub(/\r$/, "")
  # The tool reads a long line in pieces of 127 characters, its line end
  # counted, and handles each piece as a line of its own.
  while (length($0) >= 127) {
    piece(substr($0, 1, 127))
    $0 = substr($0, 128)
  }
  piece($0)
}

END { print "return" }

# Splits one piece into A words, B words and the D text, then translates it.
function piece(text,    n, first, c, run, mode, index_, separated) {
  n = length(text)
  first = 1
  while (first < n && index(" \t#", substr(text, first, 1)) > 0)
    first++
  # The first byte must not be the piece's last character.
  if (first >= n)
    return
  c = substr(text, first, 1)
  if (c == ";" || c == "'")
    return
  if (index(substr(text, first + 1), ";") || index(substr(text, first + 1), "'"))
    return
  split("", A); split("", B); D = ""
  A[0] = c
  mode = "A"; index_ = 0; separated = 0
  text = substr(text, first + 1)
  while (text != "") {
    # A run of ordinary bytes goes to the current field at once.
    if (match(text, /^[^ ,\/()-]+/)) {
      run = substr(text, 1, RLENGTH)
      text = substr(text, RLENGTH + 1)
      store(mode, index_, run)
      separated = 0
      continue
    }
    c = substr(text, 1, 1)
    text = substr(text, 2)
    if (c == " ") {
      if (!separated) { index_++; separated = 1 }
    } else if (c == "," || c == "/") {
      index_++
    } else if (c == "(") {
      mode = "B"; index_ = 0
    } else if (c == "-") {
      if (mode == "A") mode = "D"
      else { store(mode, index_, c); separated = 0 }
    }
    # A closing parenthesis is dropped.
  }
  if (translate())
    exit
}

function store(mode, i, bytes) {
  if (mode == "A") A[i] = A[i] bytes
  else if (mode == "B") B[i] = B[i] bytes
  else D = D bytes
}

function starts(word, keyword) {
  return toupper(substr(word, 1, length(keyword))) == keyword
}

function emit(first_a,    i) {
  for (i = first_a; (i in A) && A[i] != ""; i++)
    print "A[" i "] = \"" A[i] "\""
  for (i = 0; (i in B) && B[i] != ""; i++)
    print "B[" i "] = \"" B[i] "\""
  if (D != "")
    print "D[0] = \"" D "\""
}

function gosub(name) {
  print "gosub " name
  print ""
}

# Gives 1 after an end command.
function translate(    w, option) {
  w = A[0]
  if (starts(w, "SIG")) {
    print "SG = \"" A[1] "\""
    return 0
  }
  if (starts(w, "FORUM") || starts(w, "MAIL") || starts(w, "KAIGI") ||
      starts(w, "OLT") || starts(w, "BBS") || starts(w, "CIRCLE") ||
      starts(w, "CLUB")) {
    option = toupper(A[1])
    if (option == "UP" || option == "TL") {
      emit(2)
      gosub(w option)
    } else {
      emit(1)
      gosub(w ((0 in B) && B[0] != "" ? "SL" : ""))
    }
    return 0
  }
  if (starts(w, "EXIT")) { print "OWARI = \"OFF\""; return 1 }
  if (starts(w, "OFF")) { print "OWARI = \"ON\""; return 1 }
  if (starts(w, "QUIT")) { print "OWARI = \"QUIT\""; return 1 }
  if (starts(w, "SEND")) w = "SENDT"
  else if (starts(w, "IN")) w = "IN"
  emit(1)
  gosub(w)
  return 0
}
