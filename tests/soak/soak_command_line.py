"""The HTML file that a command line names, read the way the program reads its command tail:
the arguments joined by blanks, in upper case; blanks and "/" separate parameters, and a "/"
starts a switch."""


def parameters(arguments):
    tail = " ".join(arguments).upper().strip(" ")
    found = [""] if tail else []
    run = False
    for character in tail:
        if character in " /":
            if not run:
                found.append("")
            run = True
            if character == "/":
                found[-1] = "/"
                run = False
        else:
            run = False
            found[-1] += character
    return found


def command_line_html(arguments):
    """The HTML file name as the program will open it (".HTM" added to a name without an
    extension), or None when the command line names none."""
    for parameter in parameters(arguments):
        if parameter.startswith("/") or parameter in ("?", ""):
            continue
        return parameter if has_extension(parameter) else parameter + ".HTM"
    return None


def has_extension(name):
    for character in reversed(name):
        if character == ".":
            return True
        if character in "\\/":
            return False
    return False
