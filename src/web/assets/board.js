// The board's page: fetches /api/v1/board on the service's rhythm and writes the labels'
// texts in place. A banner tells when the data may be old. After a long loss of the service
// (LONG_LOSS_REFRESHES refreshes without an answer) the page loads itself again once the
// service answers, so that a kiosk TV picks up a restarted or updated service by itself.
'use strict';
(function () {
  const BOARD_WIDTH = 800;
  const FALLBACK_REFRESH_MS = 60000;
  const PENDING_RETRY_MS = 1000;
  const FETCH_TIMEOUT_MS = 10000;
  const LONG_LOSS_REFRESHES = 10;

  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const banner = document.getElementById('banner');

  // The page's own query (window and token) goes on to the API unchanged.
  const pageQuery = new URLSearchParams(window.location.search);
  const apiQuery = new URLSearchParams();
  for (const name of ['from', 'to', 'token']) {
    if (pageQuery.has(name)) apiQuery.set(name, pageQuery.get(name));
  }
  const apiUrl = '/api/v1/board' + (apiQuery.toString() ? '?' + apiQuery.toString() : '');

  // The link to today's shift in detail keeps the page's window.
  const todayShift = document.getElementById('today-shift');
  if (todayShift && pageQuery.has('from') && pageQuery.has('to')) {
    const shiftQuery = new URLSearchParams();
    shiftQuery.set('shift', pageQuery.get('from') + '-' + pageQuery.get('to'));
    if (pageQuery.has('token')) shiftQuery.set('token', pageQuery.get('token'));
    todayShift.href = '/shift?' + shiftQuery.toString();
  }

  let refreshMs = FALLBACK_REFRESH_MS;
  let lastGood = null;  // instant text of the last good data shown
  let pendingAnswers = 0;  // "pending" answers in a row
  let lostSince = null;  // performance.now() of the first failed fetch in a row

  function fit() {
    const scale = Math.min(window.innerWidth / BOARD_WIDTH, window.innerHeight / stage.offsetHeight);
    const left = Math.max(0, (window.innerWidth - BOARD_WIDTH * scale) / 2);
    stage.style.transform = 'translate(' + left + 'px, 0) scale(' + scale + ')';
  }

  // "2026-06-15 12:00:05.123" -> "15.06.2026 12:00:05"
  function shortInstant(text) {
    if (!text || text.length < 19) return text || '';
    return text.substr(8, 2) + '.' + text.substr(5, 2) + '.' + text.substr(0, 4) + ' ' + text.substr(11, 8);
  }

  function showBanner(text) {
    if (banner.textContent !== text) banner.textContent = text;
    banner.hidden = false;
  }

  function hideBanner() {
    banner.hidden = true;
    banner.textContent = '';
  }

  function sinceLastGood() {
    return lastGood ? ' Последние данные на ' + shortInstant(lastGood) + '.' : ' Данных ещё нет.';
  }

  // How far the baseline moves up in a line of fixed height per pixel of size less: the
  // faces' typographic ascent less descent, per em (the browser lays lines out by those).
  const BASELINE_PER_PX = (1566 - 423) / 2048;

  // A figure wider than its room is drawn in the largest smaller size that fits, on the
  // baseline of its own size, as the board draws it.
  function fitToRoom(element) {
    const room = Number(element.dataset.room);
    if (!room) return;
    element.style.fontSize = '';
    element.style.lineHeight = '';
    element.style.paddingTop = '';
    if (element.offsetWidth <= room) return;
    const style = window.getComputedStyle(element);
    const size = parseFloat(style.fontSize);
    const lineHeight = parseFloat(style.lineHeight);
    const padding = parseFloat(style.paddingTop);
    let px = size - 1;
    for (; px > 1; --px) {
      element.style.fontSize = px + 'px';
      if (element.offsetWidth <= room) break;
    }
    const drop = (size - px) * BASELINE_PER_PX;
    element.style.paddingTop = (padding + drop) + 'px';
    element.style.lineHeight = (lineHeight - drop) + 'px';
  }

  // The bold Tahoma-metric face puts regular-weight letters on wider bold advances, which
  // leaves gaps inside words. As the board does, bold captions are drawn from the regular
  // face, the difference in advance spread evenly after every letter, and the strokes widened
  // by a twelfth of the em.
  function embolden(element) {
    const text = element.textContent;
    if (!text) return;
    // Both widths on one line and before the page's scaling (offsetWidth ignores transforms).
    element.style.whiteSpace = 'pre';
    element.style.maxWidth = 'none';
    const boldWidth = element.offsetWidth;
    element.style.fontWeight = 'normal';
    const regularWidth = element.offsetWidth;
    element.style.whiteSpace = '';
    element.style.maxWidth = '';
    element.style.letterSpacing = ((boldWidth - regularWidth) / text.length) + 'px';
    const strokes = Math.max(1, Math.floor(parseFloat(window.getComputedStyle(element).fontSize) / 12));
    const shadows = [];
    for (let stroke = 1; stroke <= strokes; ++stroke) shadows.push(stroke + 'px 0 0 currentColor');
    element.style.textShadow = shadows.join(', ');
  }

  function apply(data) {
    for (const label of data.labels) {
      const element = document.getElementById(label.name);
      if (element && element.textContent !== label.text) {
        element.textContent = label.text;
        fitToRoom(element);
      }
    }
    if (data.last_good) lastGood = data.last_good;
    let line = 'Данные на ' + shortInstant(data.instant) + ' · окно ' + data.window.from + '–' + data.window.to;
    const today = shortInstant(data.instant).substr(0, 10);
    const stale = [];
    const ahead = [];
    for (const entry of data.lines) {
      const record = !entry.last_record ? 'нет'
        : (entry.last_record.date === today ? '' : entry.last_record.date + ' ') + entry.last_record.time;
      line += ' · ' + entry.line + ': последняя запись ' + record;
      if (entry.stale) stale.push(entry.line + (entry.last_record ? ' (последняя запись в ' + entry.last_record.time + ')' : ''));
      if (entry.clock_ahead_minutes) ahead.push(entry.line + ': часы регистратора впереди на ' + entry.clock_ahead_minutes + ' мин');
    }
    status.textContent = line;
    // One notice a line, each as it stands.
    const notices = [];
    if (data.status === 'failed') {
      notices.push('Ошибка обновления данных: ' + data.message + '.' + sinceLastGood());
    } else {
      if (stale.length) notices.push('Нет новых записей дольше 5 минут: ' + stale.join(', ') + '.');
      for (const text of ahead) notices.push(text);
    }
    // Packs without tariffs and volumes look like figures and are not all of them.
    if (data.reference_tables && !data.reference_tables.ok) {
      notices.push('Тарифы и объёмы не загружены: ' + data.reference_tables.message + '; суммы и декалитры неполны');
    }
    if (notices.length) {
      showBanner(notices.join('\n'));
    } else {
      hideBanner();
    }
  }

  async function refresh() {
    let next = refreshMs;
    const controller = new AbortController();
    const timeout = setTimeout(function () { controller.abort(); }, FETCH_TIMEOUT_MS);
    try {
      const response = await fetch(apiUrl, { cache: 'no-store', signal: controller.signal });
      if (lostSince !== null && performance.now() - lostSince >= LONG_LOSS_REFRESHES * refreshMs) {
        window.location.reload();  // the service answers again after a long loss
        return;
      }
      lostSince = null;
      const data = await response.json();
      if (data.status === 'pending') {
        next = PENDING_RETRY_MS;  // the service runs this window's first pass now
        // A first pass takes well under the retry's second: still pending after it, the page
        // says for which window it waits instead of showing what it had without a word.
        if (++pendingAnswers > 1) {
          const asked = data.window || { from: pageQuery.get('from') || '', to: pageQuery.get('to') || '' };
          showBanner('Ждём данные для окна ' + asked.from + '–' + asked.to + '.' + sinceLastGood());
        }
      } else if (!response.ok) {
        pendingAnswers = 0;
        showBanner('Табло не может показать данные: ' + (data.error || response.status) + '.');
      } else {
        pendingAnswers = 0;
        if (data.refresh_ms > 0) refreshMs = data.refresh_ms;
        next = refreshMs;
        apply(data);
      }
    } catch (error) {
      if (lostSince === null) lostSince = performance.now();
      showBanner('Нет связи с сервером табло.' + sinceLastGood());
    } finally {
      clearTimeout(timeout);
    }
    setTimeout(refresh, next);
  }

  window.addEventListener('resize', fit);
  fit();
  refresh();
  // Measured in the board's own faces once they are there (the transform scales both widths alike).
  document.fonts.ready.then(function () {
    for (const element of document.querySelectorAll('.label.bold')) embolden(element);
  });
})();
