from functools import cmp_to_key


def main():
    t = []
    x = 42
    for i in range(1000000):
        x = x * 16807 % 2147483647
        t.append(x)
    t.sort(key=cmp_to_key(lambda a, b: -1 if a > b else (1 if b > a else 0)))
    print(t[0], t[499999], t[999999])


main()
