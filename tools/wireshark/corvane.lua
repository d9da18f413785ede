-- Wireshark dissector for the SC serial interface as Corvane captures it:
-- pcap link type USER0 (147), each record a direction byte (0 from the SC,
-- 1 to the SC) followed by one packet. Shows the envelope (start, type,
-- length, sequence or attempt number, checksum and whether it is right), the
-- type name of every packet kind, and the main fields of messages, reports,
-- GlobalGrams, the Status, System Responses and link acknowledgments.
--
-- Install: copy to ~/.local/lib/wireshark/plugins/ (or the global Lua plugin
-- folder Help > About Wireshark > Folders names), or run
--   tshark -X lua_script:corvane.lua -r capture.pcap -V

local corvane = Proto("corvane", "Corvane SC serial interface")

local type_names = {
    [0x01] = "Link Level Acknowledgment",
    [0x02] = "Configuration Command",
    [0x03] = "Communication Command",
    [0x04] = "System Announcement",
    [0x05] = "Status",
    [0x06] = "IB Message",
    [0x07] = "IB Default Message",
    [0x08] = "IB Report",
    [0x09] = "IB Default Report",
    [0x0A] = "IB GGram",
    [0x0B] = "System Response",
    [0x0C] = "OB Message",
    [0x0D] = "User Command",
    [0x0E] = "OB GGram",
    [0x0F] = "Position Command",
    [0x10] = "Position Status",
    [0x11] = "IB Position Report",
    [0x12] = "Get Parameter",
    [0x13] = "Set Parameter",
    [0x14] = "Parameter Response",
    [0x15] = "Satellite State Vector",
    [0x16] = "Satellite Orbital Elements",
    [0x17] = "Satellite Plane Orbital Elements",
    [0x1E] = "(Q)Nxl System Response",
    [0x31] = "(Q)IB Message Reference",
    [0x32] = "(Q)IB Report Reference",
    [0x33] = "(Q)IB GGram Reference",
    [0x34] = "(Q)IB Position Report Reference",
    [0x35] = "(Q)IB About Report Reference",
    [0x36] = "(Q)IB Byte Mode Message Reference",
    [0x37] = "(Q)IB Byte Mode Report Reference",
    [0x38] = "(Q)IB Byte Mode GGram Reference",
    [0x39] = "(Q)IB Digital I/O Message Reference",
    [0x3A] = "(Q)IB ST Condition Report Reference",
    [0x3B] = "(Q)IB Remote Self Diagnostic Report Reference",
    [0x3C] = "(Q)IB User Message Reference",
    [0x3D] = "(Q)IB Position Message Reference",
    [0x3E] = "(Q)IB GPS Position Message Reference",
    [0x3F] = "(Q)IB Battery Message Reference",
    [0x40] = "(Q)IB Binary Message Reference",
    [0x41] = "(Q)IB Analog I/O Message Reference",
    [0x45] = "(Q)Digital I/O Status Reference",
    [0x46] = "(Q)Battery Status Reference",
    [0x47] = "(Q)Message TX Control Status Reference",
    [0x48] = "(Q)RF Block Status Reference",
    [0x49] = "(Q)Analog Status Reference",
    [0x4A] = "(Q)IB User App Message Reference",
    [0x4B] = "(Q)IB User App Report Reference",
    [0x4C] = "(Q)IB User App GGram Reference",
    [0x4D] = "(Q)IB User App Position Report Reference",
    [0x50] = "(Q)IB Subject",
    [0x60] = "(Q)TX Log",
    [0x70] = "(Q)Gps Position Information",
    [0x71] = "(Q)Function Command",
}
local undefined_type = "Undefined Packet Type"

local ack_texts = {
    [0] = "No error", [1] = "Buffer unavailable", [2] = "Invalid checksum",
    [3] = "Invalid parameter", [4] = "Size exceeds queue capacity", [5] = "Ill-formed",
    [6] = "Unrecognized packet type", [7] = "Duplicate packet sequence number",
}
local directions = { [0] = "from the SC", [1] = "to the SC" }
local origins = { [0] = "Satellite", [1] = "Gwy", [2] = "Recipient", [3] = "SC" }

local f = corvane.fields
f.direction = ProtoField.uint8("corvane.direction", "Direction", base.DEC, directions)
f.start = ProtoField.uint8("corvane.start", "Start", base.HEX)
f.sender = ProtoField.string("corvane.sender", "Sender")
f.numbered = ProtoField.bool("corvane.numbered", "Numbered")
f.type = ProtoField.uint8("corvane.type", "Type", base.HEX, type_names)
f.type_name = ProtoField.string("corvane.type_name", "Type name")
f.length = ProtoField.uint16("corvane.length", "Length", base.DEC)
f.seq = ProtoField.uint8("corvane.seq", "Sequence number", base.DEC)
f.attempt = ProtoField.uint8("corvane.attempt", "Attempt number", base.DEC)
f.status_code = ProtoField.uint8("corvane.status_code", "status_code", base.DEC, ack_texts)
f.payload = ProtoField.bytes("corvane.payload", "Payload")
f.checksum = ProtoField.uint16("corvane.checksum", "Checksum", base.HEX)
f.checksum_status = ProtoField.string("corvane.checksum.status", "Checksum status")
f.gwy_id = ProtoField.uint8("corvane.gwy_id", "gwy_id", base.DEC)
f.mha_ref_num = ProtoField.uint8("corvane.mha_ref_num", "mha_ref_num", base.DEC)
f.ack_level = ProtoField.uint8("corvane.ack_level", "ack_level", base.DEC)
f.priority = ProtoField.uint8("corvane.priority", "priority", base.DEC)
f.msg_body_type = ProtoField.uint8("corvane.msg_body_type", "msg_body_type", base.DEC)
f.rcpnt_quan = ProtoField.uint8("corvane.rcpnt_quan", "rcpnt_quan", base.DEC)
f.or_quan = ProtoField.uint8("corvane.or_quan", "or_quan", base.DEC)
f.subject_ind = ProtoField.uint8("corvane.subject_ind", "subject_ind", base.DEC)
f.or_ind = ProtoField.uint8("corvane.or_ind", "or_ind", base.DEC)
f.user_data = ProtoField.bytes("corvane.user_data", "user_data")
f.state = ProtoField.uint8("corvane.state", "state", base.DEC)
f.st_diag_code = ProtoField.uint8("corvane.st_diag_code", "st_diag_code", base.DEC)
f.active_mha_msg_ref = ProtoField.uint8("corvane.active_mha_msg_ref", "active_mha_msg_ref", base.DEC)
f.sat_in_view = ProtoField.uint8("corvane.sat_in_view", "sat_in_view", base.DEC)
f.gwy_quan = ProtoField.uint8("corvane.gwy_quan", "gwy_quan", base.DEC)
f.queued_ob_msgs = ProtoField.uint8("corvane.queued_ob_msgs", "queued_ob_msgs", base.DEC)
f.queued_ib_msgs = ProtoField.uint8("corvane.queued_ib_msgs", "queued_ib_msgs", base.DEC)
f.origin = ProtoField.uint8("corvane.origin", "origin", base.DEC, origins)
f.origin_id = ProtoField.uint8("corvane.origin_id", "origin_id", base.DEC)
f.response_status = ProtoField.uint8("corvane.response_status", "status", base.DEC)
f.diag_code = ProtoField.uint8("corvane.diag_code", "diag_code", base.DEC)
f.gwy_ref_num = ProtoField.uint16("corvane.gwy_ref_num", "gwy_ref_num", base.DEC)
f.ack_mask = ProtoField.uint8("corvane.ack_mask", "ack_mask", base.HEX)

-- The two running sums over every byte, the checksum included, end at 0 for
-- an intact packet.
local function checksum_good(tvb, offset, length)
    local a, b = 0, 0
    for i = 0, length - 1 do
        a = (a + tvb(offset + i, 1):uint()) % 256
        b = (b + a) % 256
    end
    return a == 0 and b == 0
end

local function byte_field(tree, field, tvb, pos, stop)
    if pos < stop then
        tree:add(field, tvb(pos, 1))
    end
end

local message_types = { [0x06] = true, [0x31] = true, [0x36] = true, [0x3C] = true, [0x4A] = true,
                        [0x39] = true, [0x3D] = true, [0x3E] = true, [0x3F] = true, [0x40] = true,
                        [0x41] = true }
local report_types = { [0x08] = true, [0x09] = true, [0x11] = true, [0x32] = true, [0x34] = true,
                       [0x35] = true, [0x37] = true, [0x4B] = true, [0x4D] = true }
local ggram_types = { [0x0A] = true, [0x0E] = true, [0x33] = true, [0x38] = true, [0x4C] = true }

-- The main fields of the payload; p is the packet's offset in the record and
-- stop the offset of its first checksum byte.
local function add_fields(tree, tvb, p, ptype, length, stop)
    if message_types[ptype] then
        byte_field(tree, f.gwy_id, tvb, p + 5, stop)
        byte_field(tree, f.ack_level, tvb, p + 7, stop)
        byte_field(tree, f.priority, tvb, p + 8, stop)
        byte_field(tree, f.msg_body_type, tvb, p + 9, stop)
        byte_field(tree, f.mha_ref_num, tvb, p + 10, stop)
        byte_field(tree, f.rcpnt_quan, tvb, p + 11, stop)
        byte_field(tree, f.subject_ind, tvb, p + 12, stop)
    elseif ptype == 0x0C then
        byte_field(tree, f.gwy_id, tvb, p + 5, stop)
        byte_field(tree, f.subject_ind, tvb, p + 6, stop)
        byte_field(tree, f.msg_body_type, tvb, p + 7, stop)
        byte_field(tree, f.or_quan, tvb, p + 8, stop)
    elseif ptype == 0x07 then
        byte_field(tree, f.mha_ref_num, tvb, p + 5, stop)
    elseif report_types[ptype] then
        -- six bytes of user data before the checksum, mha_ref_num before them
        if length >= 14 then
            tree:add(f.mha_ref_num, tvb(p + length - 9, 1))
            tree:add(f.user_data, tvb(p + length - 8, 6))
        end
    elseif ggram_types[ptype] then
        byte_field(tree, f.gwy_id, tvb, p + 5, stop)
        byte_field(tree, f.mha_ref_num, tvb, p + 6, stop)
        byte_field(tree, f.or_ind, tvb, p + 7, stop)
        if stop > p + 8 then
            tree:add(f.user_data, tvb(p + 8, stop - p - 8))
        end
    elseif ptype == 0x05 then
        byte_field(tree, f.state, tvb, p + 5, stop)
        byte_field(tree, f.st_diag_code, tvb, p + 6, stop)
        byte_field(tree, f.active_mha_msg_ref, tvb, p + 7, stop)
        byte_field(tree, f.sat_in_view, tvb, p + 8, stop)
        byte_field(tree, f.gwy_quan, tvb, p + 9, stop)
        if p + 9 < stop then
            local tail = p + 10 + 2 * tvb(p + 9, 1):uint()
            byte_field(tree, f.queued_ob_msgs, tvb, tail, stop)
            byte_field(tree, f.queued_ib_msgs, tvb, tail + 1, stop)
        end
    elseif ptype == 0x0B then
        byte_field(tree, f.origin, tvb, p + 5, stop)
        byte_field(tree, f.origin_id, tvb, p + 6, stop)
        byte_field(tree, f.response_status, tvb, p + 7, stop)
        byte_field(tree, f.diag_code, tvb, p + 8, stop)
        byte_field(tree, f.mha_ref_num, tvb, p + 9, stop)
        if p + 11 < stop then
            tree:add_le(f.gwy_ref_num, tvb(p + 10, 2))
        end
        byte_field(tree, f.ack_mask, tvb, p + 12, stop)
    end
end

function corvane.dissector(tvb, pinfo, root)
    pinfo.cols.protocol = "Corvane"
    local total = tvb:len()
    local tree = root:add(corvane, tvb())
    if total < 1 then
        pinfo.cols.info = "Empty record"
        return
    end
    local direction = tvb(0, 1):uint()
    tree:add(f.direction, tvb(0, 1))
    local p = 1
    local length = total - p
    if length < 5 then
        -- Too short for the envelope: the type byte, when there is one, still
        -- names the packet; the checksum cannot be right.
        local name = undefined_type
        if length >= 2 then
            tree:add(f.type, tvb(p + 1, 1))
            name = type_names[tvb(p + 1, 1):uint()] or undefined_type
        end
        if length > 0 then
            tree:add(f.payload, tvb(p, length)):append_text(" (too short for a packet)")
        end
        tree:add(f.type_name, name)
        tree:add(f.checksum_status, "Bad")
        pinfo.cols.info = (directions[direction] or "?") .. ": " .. name .. " [short packet]"
        return
    end
    local start = tvb(p, 1):uint()
    local ptype = tvb(p + 1, 1):uint()
    local name = type_names[ptype] or undefined_type
    tree:add(f.start, tvb(p, 1))
    tree:add(f.sender, start >= 0x80 and "DTE" or "SC")
    local numbered = (start % 128) == 6
    tree:add(f.numbered, numbered)
    tree:add(f.type, tvb(p + 1, 1))
    tree:add(f.type_name, name)
    tree:add_le(f.length, tvb(p + 2, 2))
    if ptype == 0x01 then
        tree:add(f.status_code, tvb(p + 4, 1))
    elseif numbered then
        tree:add(f.seq, tvb(p + 4, 1))
    else
        tree:add(f.attempt, tvb(p + 4, 1))
    end
    local stop = p + length - 2
    local good = length >= 7 and checksum_good(tvb, p, length)
    if length >= 7 then
        add_fields(tree, tvb, p, ptype, length, stop)
        if stop > p + 5 then
            tree:add(f.payload, tvb(p + 5, stop - p - 5))
        end
        tree:add(f.checksum, tvb(stop, 2))
    end
    tree:add(f.checksum_status, good and "Good" or "Bad")
    local info = (directions[direction] or "?") .. ": " .. name
    if ptype == 0x01 then
        info = info .. " (" .. (ack_texts[tvb(p + 4, 1):uint()] or "unknown code") .. ")"
    end
    if not good then
        info = info .. " [bad checksum]"
    end
    pinfo.cols.info = info
    tree:append_text(", " .. name)
end

local encaps = DissectorTable.get("wtap_encap")
local user0 = (wtap_encaps and wtap_encaps.USER0) or wtap.USER0
encaps:add(user0, corvane)
