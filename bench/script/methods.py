class Counter:
    def __init__(self, step):
        self.count = 0
        self.total = 0
        self.step = step

    def add(self, v):
        self.count = self.count + 1
        self.total = self.total + v * self.step

    def get(self):
        return self.total


def main():
    a, b = Counter(1), Counter(2)
    for i in range(1, 1000001):
        a.add(i)
        b.add(a.get() % 7)
    print(a.count, a.total, b.count, b.total)


main()
