def main():
    n = 10000000
    t = []
    for i in range(1, n + 1):
        t.append(i)
    s = 0
    for i in range(n):
        s = s + t[i]
    print("%.0f" % s)


main()
