-- The script side of particle systems. Effect scripts build expressions with
-- operators on particle members and values; each expression is a table
-- {cmd = name, params = operands} that CompileParam turns into nodes once,
-- so no script runs per particle.

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMultiplicative = 4
kBlendMode = "blendmode"

ValueMT = {}

function CreateValue(name, args)
    t = setmetatable({cmd = name, params = args}, ValueMT)
    return t
end

-- The arithmetic and comparison operators build expressions; __unm gets
-- its one operand only.
local function AddOperators(mt)
    mt.__lt = function(a, b) return CreateValue("lt", {a, b}) end
    mt.__le = function(a, b) return CreateValue("le", {a, b}) end
    mt.__add = function(a, b) return CreateValue("add", {a, b}) end
    mt.__sub = function(a, b) return CreateValue("sub", {a, b}) end
    mt.__div = function(a, b) return CreateValue("div", {a, b}) end
    mt.__mul = function(a, b) return CreateValue("mul", {a, b}) end
    mt.__unm = function(a) return CreateValue("unm", {a}) end
end

AddOperators(ValueMT)
ValueMT.__index = function(value, key)
    if type(key) == "number" then
        return CreateValue("vindex", {value, key})
    end
    return ValueMT[key]
end

-- Particle members are boxed handles whose metatable the system made.
AddOperators(ParticleMemberMT)
ParticleMemberMT.__index = function(member, key)
    if type(key) == "number" then
        base, size = GetParticleMemberParts(member)
        return CreateValue("index", {base, key})
    end
    return ParticleMemberMT[key]
end

ParticleMemberMT.Init = function(member, expression)
    base, size = GetParticleMemberParts(member)
    CompileParameters({CreateValue("assign", {expression, base, size})})
    AccumulateInitStream()
end

ParticleMemberMT.Anim = function(member, expression)
    base, size = GetParticleMemberParts(member)
    CompileParameters({CreateValue("assign", {expression, base, size})})
    AccumulateAnimStream()
end

function fGreater(a, b)
    return fLess(b, a)
end

function fGreaterEqual(a, b)
    return fLessEqual(b, a)
end

function Init(statement)
    CompileParameters({statement})
    AccumulateInitStream()
end

function Anim(statement)
    CompileParameters({statement})
    AccumulateAnimStream()
end

-- Compiles the operands in order (their nodes first, so a stream is in
-- postfix order) and returns their widths.
function CompileParameters(list)
    local widths = {}
    for i = 1, table.getn(list) do
        widths[i] = CompileParam(list[i])
    end
    sizes = widths
    return widths
end

function Spawn(n)
    CreateParticles(n)
    Create()
end

function Value(x)
    return setmetatable({x}, ValueMT)
end

function Vec2(x, y)
    return setmetatable({x, y}, ValueMT)
end

function Vec3(x, y, z)
    return setmetatable({x, y, z}, ValueMT)
end

function Color(r, g, b, a)
    return setmetatable({r, g, b, a}, ValueMT)
end

function SetBlendMode(mode)
    SetRendererOption1(kBlendMode, mode)
end

-- A rate function: how many particles are due after ms milliseconds at pps
-- particles per second, the fraction carried to the next call. A rate of 0
-- or below spawns nothing and keeps the carried fraction.
function NewParticleGenerator()
    local accumulator = 0
    ParticlesPerSecond = function(pps, ms)
        if pps <= 0 then
            return 0
        end
        accumulator = accumulator + ms
        local n = math.floor(accumulator / 1000 * pps)
        accumulator = accumulator - math.floor(n * 1000 / pps)
        return n
    end
    return ParticlesPerSecond
end

-- True once the duration has run out; each call spends s of it.
function NewTimeout(duration)
    return function(s)
        if duration < 0 then
            return true
        end
        duration = duration - s
        return false
    end
end

function SetTexture(name)
    _SetTexture(name)
end

function RequireVelocity()
    if pVelocity == nil then
        pVelocity = Allocate(2)
    end
end

function SetUpGravity(a)
    RequireVelocity()
    pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, a)))
end

function Update()
end

-- Hooks for an effect editor; the game takes the values as they are.
function GUI_Slider(d)
    return d
end

function GUI_Texture(d)
    return d
end

function GUI_Select(d)
    return d
end

function GUI_PickTexture(d)
    return d
end

function GUI_ColorPick(r, g, b, a)
    return r, g, b, a
end

function GUI_Graph(t)
    return t
end
