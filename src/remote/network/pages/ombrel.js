// One connection for every page: the code comes from the address's
// fragment (never sent to the server in a request line, never a cookie) and
// goes in the first message; every message after it is the complete state.
(function () {
  "use strict";
  var page = document.body.dataset.page;
  var params = new URLSearchParams(location.hash.slice(1));
  var code = params.get("c") || "";
  var pin = params.get("p") || "";
  var socket = null;
  var nextId = 0;
  var query = new URLSearchParams(location.search);
  var estado = document.getElementById("estado");
  var attempt = 0;
  var stopped = false;
  var last = null;
  var offsetMs = 0;         // the server's clock minus this phone's
  var overlayPicture = null;

  var notice = "";          // stays while connected (an unknown profile)
  function showStatus(text) {
    text = text || notice;
    if (text) { estado.textContent = text; estado.hidden = false; }
    else { estado.hidden = true; estado.textContent = ""; }
  }

  // Rows of runs as the projection lays them out: bold and italic kept.
  function fillRows(target, rows) {
    var frag = document.createDocumentFragment();
    (rows || []).forEach(function (row) {
      var line = document.createElement("div");
      line.className = "linha";
      row.forEach(function (run) {
        var node = document.createTextNode(run.t);
        if (run.i) { var i = document.createElement("i"); i.appendChild(node); node = i; }
        if (run.b) { var b = document.createElement("b"); b.appendChild(node); node = b; }
        line.appendChild(node);
      });
      frag.appendChild(line);
    });
    target.replaceChildren(frag);
  }

  // Languages: "en" alone, or "pt+fr" stacked. A language shown alone that
  // the surtitle has no text in shows nothing; stacked, the script's own text
  // takes a missing one's place and is never shown twice.
  function parseLangs(text) {
    // "+" in an address's query reads as a space.
    return String(text || "").split(/[+\s,]+/).filter(Boolean).slice(0, 2);
  }
  function pickRows(langs, own, ownRows, chosen) {
    if (!langs) return { first: ownRows };
    chosen = chosen.filter(function (l, i) { return l && chosen.indexOf(l) === i; });
    var first = chosen[0] || own, second = chosen[1];
    function rows(l) { return l === own && !langs[own] ? ownRows : langs[l]; }
    if (!second) return { first: rows(first) || [] };
    var a = rows(first), b = rows(second);
    var ownShown = first === own || second === own;
    var out;
    if (a && b) out = { first: a, second: b };
    else if (a || b) out = ownShown ? { first: a || b } : (a ? { first: a, second: ownRows } : { first: ownRows, second: b });
    else out = { first: ownRows };
    if (out.second && !out.second.length) delete out.second;
    return out;
  }
  function stateRows(s, chosen) {
    if (s.black) return { first: [] };
    return pickRows(s.langs, (s.languages || [])[0], s.rows, chosen);
  }
  function stepRows(s, step, chosen) {
    return pickRows(step.langs, (s.languages || [])[0], step.rows, chosen);
  }
  // The second language below the first, in italic or its colour.
  function fillStacked(target, picked, second) {
    fillRows(target, picked.first);
    if (!picked.second) return;
    var holder = document.createElement("div");
    fillRows(holder, picked.second);
    Array.prototype.slice.call(holder.children).forEach(function (line) {
      line.classList.add("segunda");
      if (!second || second.italic !== false) line.style.fontStyle = "italic";
      else line.style.color = second.color;
      target.appendChild(line);
    });
  }
  var chosenLangs = parseLangs(query.get("lingua"));

  function two(n) { return (n < 10 ? "0" : "") + n; }
  function clock(ms) { var d = new Date(ms); return two(d.getHours()) + ":" + two(d.getMinutes()) + ":" + two(d.getSeconds()); }
  function span(ms) { var s = Math.max(0, Math.floor(ms / 1000)); return Math.floor(s / 3600) + ":" + two(Math.floor(s / 60) % 60) + ":" + two(s % 60); }

  // The audience's view: size and contrast kept on the phone.
  var looks = [["", "claro sobre escuro"], ["escuro", "escuro sobre claro"], ["amarelo", "amarelo sobre preto"]];
  function setupVista() {
    var size = parseFloat(localStorage.getItem("ombrel.tamanho")) || 2;
    var look = parseInt(localStorage.getItem("ombrel.contraste"), 10) || 0;
    var button = document.getElementById("contraste");
    function apply() {
      document.body.style.setProperty("--tamanho", size + "rem");
      looks.forEach(function (l) { if (l[0]) document.body.classList.remove(l[0]); });
      if (looks[look][0]) document.body.classList.add(looks[look][0]);
      button.textContent = "Contraste: " + looks[look][1];
      localStorage.setItem("ombrel.tamanho", String(size));
      localStorage.setItem("ombrel.contraste", String(look));
    }
    document.getElementById("menor").onclick = function () { size = Math.max(1, size - 0.25); apply(); };
    document.getElementById("maior").onclick = function () { size = Math.min(6, size + 0.25); apply(); };
    button.onclick = function () { look = (look + 1) % looks.length; apply(); };
    apply();
    var choice = document.getElementById("lingua");
    chosenLangs = parseLangs(localStorage.getItem("ombrel.lingua"));
    choice.onchange = function () {
      chosenLangs = parseLangs(choice.value);
      localStorage.setItem("ombrel.lingua", choice.value);
      if (last) render(last);
    };
    // Keeps the screen on while the page is seen, where the browser allows.
    function wake() {
      if (navigator.wakeLock && document.visibilityState === "visible")
        navigator.wakeLock.request("screen").catch(function () {});
    }
    document.addEventListener("visibilitychange", wake);
    document.addEventListener("click", wake, { once: true });
    wake();
  }

  // The script's languages to choose from, once there are two; a phone's
  // choice the script does not have shows the script's own text.
  function fillLanguages(s) {
    var choice = document.getElementById("lingua");
    var languages = s.languages || [];
    var wanted = languages.indexOf(chosenLangs[0]) >= 0 ? chosenLangs[0] : languages[0];
    var shown = Array.prototype.map.call(choice.options, function (o) { return o.value; }).join(",");
    if (shown !== languages.join(",")) {
      choice.replaceChildren();
      languages.forEach(function (l) {
        var o = document.createElement("option");
        o.value = l; o.textContent = l;
        choice.appendChild(o);
      });
    }
    choice.value = wanted || "";
    document.getElementById("linguas").hidden = languages.length < 2;
    return wanted ? [wanted] : [];
  }
  function renderVista(s) {
    document.body.classList.toggle("negro", s.black);
    var langs = fillLanguages(s);
    // A screen reader reads the surtitle in its language.
    document.getElementById("legenda").lang = langs[0] && langs[0] !== "pt" ? langs[0] : "pt-PT";
    fillRows(document.getElementById("legenda"), stateRows(s, langs).first);
  }

  // The overlay: the surtitle drawn as the projection draws it, in a 16:9 box.
  var shadows = ["none", "0 0 0.08em rgba(0,0,0,.9), 0 0.04em 0.12em rgba(0,0,0,.8)",
                 "0 0 0.06em #000, 0 0 0.12em #000, 0 0.05em 0.2em #000"];
  var letterFamilies = { atkinson: "Atkinson", source: "SourceSans", arial: "Arial, Liberation Sans" };
  var fontsAdded = {};
  function addFont(key, weight, italic) {
    var name = key + weight + (italic ? "i" : "");
    if (fontsAdded[name] || !letterFamilies[key] || key === "arial") return;
    fontsAdded[name] = true;
    var face = new FontFace(letterFamilies[key], "url(/letra-" + key + "-" + weight + (italic ? "i" : "") + ".ttf)",
                            { weight: String(weight), style: italic ? "italic" : "normal", display: "swap" });
    face.load().then(function (f) { document.fonts.add(f); }).catch(function () {});
  }
  function renderOverlay(s) {
    var p = overlayPicture || s.picture;
    var box = document.getElementById("caixa");
    var area = document.getElementById("area");
    var text = document.getElementById("legenda");
    var h = box.clientHeight;
    var a = p.area;
    area.style.left = a.l + "%"; area.style.right = a.r + "%";
    area.style.top = a.t + "%"; area.style.bottom = a.b + "%";
    area.style.justifyContent = a.v === "top" ? "flex-start" : a.v === "bottom" ? "flex-end" : "center";
    var letterPx = h * 0.074 * a.s;
    text.style.fontSize = letterPx + "px";
    text.style.lineHeight = (letterPx * 1.15) + "px";
    text.style.color = p.fg;
    text.style.textShadow = shadows[p.shadow] || "none";
    var weight = Math.round(p.weight / 100) * 100;
    var bold = Math.min(900, weight + 300);
    [weight, bold].forEach(function (w) { addFont(p.letter, w, false); addFont(p.letter, w, true); });
    text.style.fontFamily = (letterFamilies[p.letter] || "sans-serif") + ", sans-serif";
    text.style.fontWeight = String(weight);
    text.querySelectorAll("b").forEach(function (b) { b.style.fontWeight = String(bold); });
    fillStacked(text, stateRows(s, chosenLangs), p.second);
    text.querySelectorAll("b").forEach(function (b) { b.style.fontWeight = String(bold); });
  }

  function renderPalco(s) {
    document.body.classList.toggle("negro", s.black);
    document.getElementById("rotulo").textContent = s.liveLabel;
    document.getElementById("numero").textContent = s.live.number;
    fillStacked(document.getElementById("legenda"), stepRows(s, s.live, chosenLangs), null);
    document.getElementById("rotuloSeguinte").textContent = s.nextLabel;
    document.getElementById("numeroSeguinte").textContent = s.nextValue;
    fillStacked(document.getElementById("seguinte"), stepRows(s, s.next, chosenLangs), null);
    [["notas", s.notes], ["notasSeguinte", s.nextNotes]].forEach(function (n) {
      var list = document.getElementById(n[0]);
      list.replaceChildren();
      n[1].forEach(function (t) { var li = document.createElement("li"); li.textContent = t; list.appendChild(li); });
    });
    document.getElementById("progresso").textContent = s.progressText;
  }
  function tickPalco() {
    var now = Date.now() + offsetMs;
    document.getElementById("hora").textContent = clock(now);
    if (last) document.getElementById("decorrido").textContent = span(now - last.startedAtMs);
  }

  // The remote: every button sends one command and shows its answer.
  function renderRemoto(s) {
    document.getElementById("numero").textContent = s.black ? s.liveLabel : s.live.number;
    fillRows(document.getElementById("legenda"), s.live.rows);
    document.getElementById("numeroSeguinte").textContent = s.nextValue;
    fillRows(document.getElementById("seguinte"), s.next.rows);
    document.getElementById("barra").value = s.progress;
    document.getElementById("progresso").textContent = s.progressText;
  }
  function send(command, number) {
    if (!socket || socket.readyState !== 1) { document.getElementById("resposta").textContent = "Sem ligação."; return; }
    var m = { type: "command", command: command, id: ++nextId };
    if (number) m.number = number;
    socket.send(JSON.stringify(m));
  }
  function setupRemoto() {
    var digits = "";
    var shown = document.getElementById("digitos");
    document.querySelectorAll("[data-command]").forEach(function (b) {
      b.onclick = function () { send(b.dataset.command); };
    });
    document.querySelectorAll("[data-digit]").forEach(function (b) {
      b.onclick = function () { if (digits.length < 6) digits += b.dataset.digit; shown.textContent = digits; };
    });
    document.getElementById("apagar").onclick = function () { digits = digits.slice(0, -1); shown.textContent = digits; };
    document.getElementById("saltar").onclick = function () { if (digits) send("cue", digits); digits = ""; shown.textContent = ""; };
    var form = document.getElementById("entrar");
    form.onsubmit = function (e) {
      e.preventDefault();
      pin = document.getElementById("pin").value;
      form.hidden = true;
      document.getElementById("painel").hidden = false;
      stopped = false; attempt = 0;
      connect();
    };
  }
  function askPin() {
    document.getElementById("painel").hidden = true;
    document.getElementById("entrar").hidden = false;
    document.getElementById("pin").value = "";
  }

  var render = { vista: renderVista, sobreposicao: renderOverlay, palco: renderPalco, remoto: renderRemoto }[page];

  function connect() {
    var ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
    socket = ws;
    var refused = null;
    ws.onopen = function () {
      var hello = { type: "hello", code: code, page: page };
      if (page === "remoto") hello = { type: "hello", page: page, pin: pin };
      if (page === "sobreposicao" && query.get("perfil")) hello.profile = query.get("perfil");
      ws.send(JSON.stringify(hello));
    };
    ws.onmessage = function (event) {
      var m;
      try { m = JSON.parse(event.data); } catch (e) { return; }
      if (m.type === "state") {
        attempt = 0;
        showStatus("");
        offsetMs = m.serverMs - Date.now();
        last = m;
        document.body.dataset.seq = m.seq;
        render(m);
      } else if (m.type === "profile") {
        overlayPicture = m.picture || null;
        notice = m.picture ? "" : "O perfil «" + m.name + "» não existe: legendas com o perfil ativo.";
        showStatus(notice);
        if (last) render(last);
      } else if (m.type === "answer") {
        document.getElementById("resposta").textContent = m.text;
      } else if (m.type === "refused") {
        refused = m;
        showStatus(m.reason);
      }
    };
    ws.onclose = function (event) {
      // A code that no longer opens the show is not tried again.
      if ((refused && refused.code === 4001) || event.code === 4001) {
        stopped = true;
        if (page === "remoto") askPin();
        return;
      }
      if (!refused) showStatus("Sem ligação: a tentar de novo…");
      // Growing pauses, 0.5 s to 10 s, spread so phones do not return all at once.
      var pause = Math.min(10000, 500 * Math.pow(2, attempt++));
      pause = pause * (0.75 + Math.random() * 0.5);
      setTimeout(connect, Math.min(10000, pause));
    };
  }

  // A new address with only another code after "#" keeps the page: start it again with that code.
  window.addEventListener("hashchange", function () { location.reload(); });
  if (page === "vista") setupVista();
  if (page === "remoto") {
    setupRemoto();
    if (!pin) { askPin(); return; }
    connect();
    return;
  }
  if (page === "palco") setInterval(tickPalco, 1000);
  if (page === "sobreposicao") window.addEventListener("resize", function () { if (last) render(last); });
  if (!code) { showStatus("Falta o código de acesso no endereço."); return; }
  connect();
})();
