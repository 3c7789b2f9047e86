import re


def main():
    parts = []
    for i in range(1, 150001):
        parts.append("word" + str(i % 100) + " ")
    s = "".join(parts)
    count, pos = 0, 0
    while True:
        a = s.find("word7", pos)
        if a < 0:
            break
        count = count + 1
        pos = a + 5
    r, n = re.subn(r"([A-Za-z]+)([0-9]+)", r"\2\1", s)
    print(len(s), count, n, len(r))


main()
