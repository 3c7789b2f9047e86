def main():
    lines = []
    for i in range(1, 10001):
        lines.append("v = v + " + str(i) + " * 2\nif v > 100: v = v - 50")
    source = "\n".join(lines)
    for round in range(20):
        code = compile(source, "generated", "exec")
    g = {"v": 0}
    exec(code, g)
    print(g["v"])


main()
