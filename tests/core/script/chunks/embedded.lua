-- Built into the test program by mq_embed_script.
embedded = {}
function embedded.twice(x)
    return x * 2
end
return "embedded chunk"
