"""What a terminal of 80 columns shows after the program's output, as rows of text.

The terminal has no bottom here: every row ever written is kept, so the run summary can be read
after the run however far the screen scrolled. Understood: printable text (wrapping after
column 80), CR, LF, BS, BEL, CSI n G (cursor to column n), CSI 6n (a request for the cursor
position, counted so that the runner can answer it). Other control sequences are skipped and
recorded, which the report shows when a run fails.
"""

import codecs

COLUMNS = 80
ESC = "\x1b"


class Transcript:
    def __init__(self, encoding):
        self._decoder = codecs.getincrementaldecoder(encoding)(errors="replace")
        self._rows = [[]]
        self._row = 0
        self._column = 0  # 0-based; COLUMNS once the last column has been written
        self._sequence = None  # the escape sequence being read, or None
        self.position_requests = 0
        self.bells = 0
        self.other_sequences = []

    def feed(self, data):
        for character in self._decoder.decode(data):
            self._take(character)

    def lines(self):
        """The rows as the terminal finally shows them, trailing blanks removed."""
        return ["".join(cells).rstrip() for cells in self._rows]

    def _take(self, character):
        if self._sequence is not None:
            self._continue_sequence(character)
        elif character == ESC:
            self._sequence = ESC
        elif character == "\r":
            self._column = 0
        elif character == "\n":
            self._next_row()
        elif character == "\b":
            self._column = max(0, min(self._column, COLUMNS - 1) - 1)
        elif character == "\a":
            self.bells += 1
        elif character >= " ":
            self._put(character)

    def _continue_sequence(self, character):
        self._sequence += character
        if len(self._sequence) == 2 and character != "[":
            self._end_sequence()
        elif len(self._sequence) > 2 and "\x40" <= character <= "\x7e":
            self._end_sequence()
        elif len(self._sequence) > 64:
            self._end_sequence()

    def _end_sequence(self):
        sequence, self._sequence = self._sequence, None
        body, final = sequence[2:-1], sequence[-1]
        if sequence.startswith(ESC + "[") and final == "G" and body.isdigit():
            self._column = min(max(int(body), 1), COLUMNS) - 1
        elif sequence == ESC + "[6n":
            self.position_requests += 1
        elif sequence != ESC + "[?25h":
            self.other_sequences.append(sequence)

    def _next_row(self):
        self._row += 1
        if self._row == len(self._rows):
            self._rows.append([])

    def _put(self, character):
        if self._column >= COLUMNS:
            self._next_row()
            self._column = 0
        cells = self._rows[self._row]
        if len(cells) <= self._column:
            cells.extend(" " * (self._column + 1 - len(cells)))
        cells[self._column] = character
        self._column += 1


def plain_lines(output, encoding):
    """The rows of a run whose output was no terminal: one line of text per row."""
    return output.decode(encoding, errors="replace").split("\n")
