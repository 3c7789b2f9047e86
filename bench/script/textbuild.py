import re


def main():
    parts = []
    for i in range(1, 200001):
        parts.append("key" + str(i) + "=" + str(i * 3))
    text = ";".join(parts)
    count, total = 0, 0
    for m in re.finditer(r"key(\d+)=(\d+)", text):
        count = count + 1
        total = total + int(m.group(2))
    replaced, n = re.subn(r"=(\d+)", r":\1", text)
    print(len(text), count, total, n, len(replaced))


main()
